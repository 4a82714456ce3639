/*
 * Checks how posted events reach their listeners, by having callbacks write to a journal or a
 * counter and comparing the result after each post. A post calls the event's listeners in
 * registration order. It logs and removes one that throws, and quietly drops one whose owner is
 * going away. Removal depends on callbacks being comparable, so several tests build a second
 * callback and see whether it matches the registered one. Each test starts its own HeadlessRun
 * before it asks for the dispatcher, and so begins without listeners.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "framework/EventDispatcher.h"

using namespace engine;

namespace {
// Serves as a member-function listener and as an owner or sender for other callbacks. `journal`
// must be set before Heard can run; tests that only need a component leave it null.
class Listener : public Component {
  public:
    std::vector<std::string>* journal = nullptr;
    // Writes the owner's name, followed by the payload if there is one. The payload must be a
    // float, since any_cast throws for another type, and to_string prints six decimals: 0.5 from
    // "one" becomes "one:0.500000".
    void Heard(Component*, const std::any& param) {
        journal->push_back(Owner().Name() + (param.has_value()
                                                 ? ":" + std::to_string(std::any_cast<float>(param))
                                                 : ""));
    }
};
}  // namespace

TEST(EventDispatcher, CallsListenersInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    HeadlessRun run;
    std::vector<std::string> calls;
    auto* d = EventDispatcher::Instance();
    EventCallback a([&](Component*, const std::any&) { calls.push_back("a"); });
    EventCallback b([&](Component*, const std::any&) { calls.push_back("b"); });
    d->RegisterListener(EventID::LevelComplete, a);
    d->RegisterListener(EventID::LevelComplete, b);
    // Registering an equal callback again is not merged with the first. It takes a place of its
    // own at the end, which gives a, b, a.
    d->RegisterListener(EventID::LevelComplete, a);
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    d->PostEvent(EventID::LevelFail, nullptr);  // no listeners: nothing happens
    EXPECT_EQ(calls.size(), 3u);
}

TEST(EventDispatcher, AFailingListenerIsLoggedRemovedAndThePostGoesOn) {
    HeadlessRun run;
    std::vector<std::string> calls;
    auto* d = EventDispatcher::Instance();
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            calls.push_back("first");
                        }));
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            calls.push_back("bad");
                            throw std::runtime_error("listener broke");
                        }));
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            calls.push_back("last");
                        }));
    // Captures from here on, so the log count covers just the posts below.
    LogCapture log;
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Exception, "listener broke"), 1);
    d->PostEvent(EventID::LevelComplete, nullptr);
    // Three calls from the first post and two from the second: the throwing listener had its turn
    // once, and the one behind it was not skipped.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "bad", "last", "first", "last"}));
}

TEST(EventDispatcher, AFailingListenerIsLoggedWithTheNameOfTheObjectThatOwnsIt) {
    HeadlessRun run;
    auto& owner = SceneObject::Create("Listener").AddComponent<Listener>();
    auto* d = EventDispatcher::Instance();
    // The owner is handed to the callback along with the lambda, and that is where the log's
    // context comes from. The post has no sender, so the name cannot have come from there.
    d->RegisterListener(EventID::LevelComplete,
                        EventCallback(owner, [](Component*, const std::any&) {
                            throw std::runtime_error("owned listener broke");
                        }));
    d->RegisterListener(EventID::LevelFail, EventCallback([](Component*, const std::any&) {
                            throw std::runtime_error("ownerless listener broke");
                        }));
    LogCapture log;
    d->PostEvent(EventID::LevelComplete, nullptr);
    d->PostEvent(EventID::LevelFail, nullptr);
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("owned listener broke"), std::string::npos);
    EXPECT_EQ(lines[0].context, "Listener");
    EXPECT_EQ(lines[1].context, "");  // no object to name
}

TEST(EventDispatcher, AListenerAddedDuringAPostRunsFromTheNextPost) {
    HeadlessRun run;
    int late = 0;
    auto* d = EventDispatcher::Instance();
    // Every run of this listener registers one more. The second post calls the one added by the
    // first, while the one it adds itself waits, so `late` is 1 and not 2.
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            d->RegisterListener(
                                EventID::LevelComplete,
                                EventCallback([&](Component*, const std::any&) { ++late; }));
                        }));
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(late, 0);
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(late, 1);
}

TEST(EventDispatcher, RemovingTheOnlyListenerDropsTheEvent) {
    HeadlessRun run;
    auto* d = EventDispatcher::Instance();
    EventCallback a([](Component*, const std::any&) {});
    d->RegisterListener(EventID::ChangeGold, a);
    d->RegisterListener(EventID::ChangeGem, EventCallback([](Component*, const std::any&) {}));
    EXPECT_EQ(d->ListenerCount(), 2);
    // Same event and same empty body, but a lambda type of its own, so nothing matches and the
    // count stays at 2.
    d->RemoveListener(EventID::ChangeGold,
                      EventCallback([](Component*, const std::any&) {}));  // not registered
    EXPECT_EQ(d->ListenerCount(), 2);
    d->RemoveListener(EventID::ChangeGold, a);
    EXPECT_EQ(d->ListenerCount(), 1);
    d->ClearAllListener();
    EXPECT_EQ(d->ListenerCount(), 0);
}

namespace {
// Shared by the whole process and not reset between tests. The zero expected below relies on no
// post reaching PlainListener while it is registered.
int gPlainCalls = 0;
// A plain function cannot capture anything, so it counts in a global. It is registered and removed
// by its address.
void PlainListener(Component*, const std::any&) {
    ++gPlainCalls;
}
}  // namespace

// A listener is removed with the same expression that registered it, as long as what it calls
// and what it captured are the same.
TEST(EventDispatcher, LambdasAndFunctionsAreRemovedWithTheSameExpression) {
    HeadlessRun run;
    auto* d = EventDispatcher::Instance();
    int calls = 0;
    // Kept in a variable so that registering and removing use one closure type with the same
    // captured reference, which is what makes the two callbacks equal.
    auto counting = [&calls](Component*, const std::any&) { ++calls; };
    d->RegisterListener(EventID::LevelComplete, counting);
    d->RegisterListener(EventID::LevelComplete, counting);
    d->RegisterListener(EventID::LevelFail, &PlainListener);
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(calls, 2);
    // The count is of events that have listeners, not of registrations: three were made here, two
    // of them for LevelComplete, and the result is 2.
    EXPECT_EQ(d->ListenerCount(), 2);

    int other = 0;
    auto otherCounting = [&other](Component*, const std::any&) { ++other; };
    d->RemoveListener(EventID::LevelComplete, otherCounting);  // another callback: nothing
    // The same text written again is another lambda (a type of its own): nothing either.
    d->RemoveListener(EventID::LevelComplete, [&calls](Component*, const std::any&) { ++calls; });
    d->PostEvent(EventID::LevelComplete, nullptr);
    // Both registrations survived the two removals that matched nothing: 2 + 2 = 4.
    EXPECT_EQ(calls, 4);

    d->RemoveListener(EventID::LevelComplete, counting);  // the first occurrence only
    d->PostEvent(EventID::LevelComplete, nullptr);
    // One registration is left, so the post adds 1 to the 4.
    EXPECT_EQ(calls, 5);
    d->RemoveListener(EventID::LevelComplete, counting);
    // The last LevelComplete registration is gone and the event with it, which leaves only
    // LevelFail.
    EXPECT_EQ(d->ListenerCount(), 1);
    d->RemoveListener(EventID::LevelFail, &PlainListener);
    EXPECT_EQ(d->ListenerCount(), 0);
    d->PostEvent(EventID::LevelFail, nullptr);
    EXPECT_EQ(gPlainCalls, 0);

    // The same kind of lambda over different captured objects is a different callback.
    int a = 0, b = 0;
    // Every call returns the same closure type, so only the captured reference tells counter(a)
    // from counter(b).
    auto counter = [](int& n) { return [&n](Component*, const std::any&) { ++n; }; };
    d->RegisterListener(EventID::ChangeGold, counter(a));
    d->RegisterListener(EventID::ChangeGold, counter(b));
    // A newly made closure, equal to the registered one because it refers to the same `b`.
    // Comparing by type alone would have removed the listener for `a`, the first in the list.
    d->RemoveListener(EventID::ChangeGold, counter(b));
    d->PostEvent(EventID::ChangeGold, nullptr);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(EventDispatcher, MemberBindingsCompareByObjectAndFunctionAndGoWithTheirObject) {
    HeadlessRun run;
    std::vector<std::string> calls;
    auto* d = EventDispatcher::Instance();
    std::vector<Listener*> ls;
    for (const char* name : {"one", "two", "three"}) {
        auto& l = SceneObject::Create(name).AddComponent<Listener>();
        l.journal = &calls;
        ls.push_back(&l);
        d->RegisterListener(EventID::UpdateSlideLoading, EventCallback(&l, &Listener::Heard));
    }
    d->PostEvent(EventID::UpdateSlideLoading, nullptr, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"one:0.500000", "two:0.500000", "three:0.500000"}));
    // This binding is built anew and must match by object and function. If it did not, registering
    // again would leave two, and the later post would journal "one" twice.
    d->RemoveListener(EventID::UpdateSlideLoading, EventCallback(ls[0], &Listener::Heard));
    d->RegisterListener(EventID::UpdateSlideLoading, EventCallback(ls[0], &Listener::Heard));
    // No frame runs before the next post, so "two" and "three" must drop out as soon as their
    // destruction is asked for.
    SceneObject::Destroy(ls[1]->Owner());
    SceneObject::Destroy(ls[2]->Owner());
    d->RegisterListener(EventID::LoadLevel, EventCallback([](Component*, const std::any&) {}));
    d->RemoveRedundancies();
    calls.clear();
    d->PostEvent(EventID::UpdateSlideLoading, nullptr, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"one:1.000000"}));
    // Two events still have listeners: UpdateSlideLoading with "one", and LoadLevel with the
    // lambda that has no owner to lose.
    EXPECT_EQ(d->ListenerCount(), 2);  // a listener bound to no object stays
}

TEST(EventDispatcher, TheShortFormsGoToTheScenesDispatcherAndPassTheSender) {
    HeadlessRun run;
    auto& poster = SceneObject::Create("poster");
    auto& c = poster.AddComponent<Listener>();
    Component* seen = nullptr;
    float value = 0;
    // Registers through a component and not on a dispatcher. The count at the end shows that it
    // landed in the one Instance() returns.
    EventDispatcherExtension::RegisterListener(c, EventID::UpdateSlideLoading,
                                               EventCallback([&](Component* s, const std::any& p) {
                                                   seen = s;
                                                   value = std::any_cast<float>(p);
                                               }));
    EventDispatcherExtension::PostEvent(c, EventID::UpdateSlideLoading, 0.25f);
    // The component the post was made through arrives as the sender, without being passed a second
    // time.
    EXPECT_EQ(seen, &c);
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(), 1);
}

// A listener whose component's destruction was asked for in this frame is gone already: a post
// does not call it (neither its member binding nor an owner-bound lambda) and drops it quietly.
TEST(EventDispatcher, AListenerWhoseOwnerIsBeingDestroyedIsNotCalled) {
    HeadlessRun run;
    std::vector<std::string> calls;
    auto* d = EventDispatcher::Instance();
    auto& going = SceneObject::Create("going").AddComponent<Listener>();
    auto& staying = SceneObject::Create("staying").AddComponent<Listener>();
    going.journal = &calls;
    staying.journal = &calls;
    d->RegisterListener(EventID::LevelComplete, EventCallback(&going, &Listener::Heard));
    // The lambda itself never uses `going`. Only the owner given to the callback ties the two
    // together, and that must be enough to keep it from being called.
    d->RegisterListener(EventID::LevelComplete,
                        EventCallback(going, [&](Component*, const std::any&) {
                            calls.push_back("going's lambda");
                        }));
    d->RegisterListener(EventID::LevelComplete, EventCallback(&staying, &Listener::Heard));
    LogCapture log;
    SceneObject::Destroy(going.Owner());  // takes effect at the end of the frame
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"staying"}));
    // Dropping a listener because its owner is going away is not a failure and must not be logged
    // as one.
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    // Completes the destruction. The next post shows that no registration still leads to the
    // component that is gone.
    run.Step();
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"staying", "staying"}));
    EXPECT_EQ(d->ListenerCount(), 1);
}

// A failing callback that changed the list first: the registration that failed is the one
// removed, and every other registration that stood in the list when the post began is called
// once.
TEST(EventDispatcher, AFailingCallbackThatChangedTheListRemovesOnlyItself) {
    // `firstPost` is the journal of the post in which "bad" changes the list and throws,
    // `secondPost` that of the one after it, which shows who is still registered.
    struct Case {
        const char* name;
        // What "bad" does to the list before it throws; `self` is its own callback.
        std::function<void(EventDispatcher&, const EventCallback& first, const EventCallback& self,
                           std::vector<std::string>&)>
            change;
        std::vector<std::string> firstPost;
        std::vector<std::string> secondPost;
    };
    // In the first case "first" has already run when it is removed, so it is missing only from the
    // second post. The removal moves the later entries forward, yet "last" must still be called
    // and must not be removed in place of "bad". In the second case "bad" is already out of the
    // list when it throws, so no neighbour may go instead.
    const std::vector<Case> cases{
        {"removes the callback before it",
         [](EventDispatcher& d, const EventCallback& first, const EventCallback&,
            std::vector<std::string>&) { d.RemoveListener(EventID::LevelComplete, first); },
         {"first", "bad", "last"},
         {"last"}},
        {"removes itself",
         [](EventDispatcher& d, const EventCallback&, const EventCallback& self,
            std::vector<std::string>&) { d.RemoveListener(EventID::LevelComplete, self); },
         {"first", "bad", "last"},
         {"first", "last"}},
        {"registers a new callback",
         [](EventDispatcher& d, const EventCallback&, const EventCallback&,
            std::vector<std::string>& calls) {
             // Goes to the end of the list during the post, so it is not called until the second
             // one, after "last".
             d.RegisterListener(
                 EventID::LevelComplete,
                 EventCallback([&calls](Component*, const std::any&) { calls.push_back("new"); }));
         },
         {"first", "bad", "last"},
         {"first", "last", "new"}},
    };
    for (const Case& c : cases) {
        // A new run for each case, so listeners left by the previous case cannot appear in this
        // journal.
        HeadlessRun run;
        std::vector<std::string> calls;
        auto* d = EventDispatcher::Instance();
        EventCallback first([&calls](Component*, const std::any&) { calls.push_back("first"); });
        // The callback has to hand itself to `change`, so it needs a place to live before its own
        // lambda is written. The lambda holds the shared pointer by value and everything else by
        // reference.
        auto self = std::make_shared<EventCallback>();
        *self = EventCallback(std::function<void(Component*, const std::any&)>(
            [&, self](Component*, const std::any&) {
                calls.push_back("bad");
                // The list changes before the throw, so by the time the dispatcher handles the
                // failure, the position it called from may hold another callback or none.
                c.change(*d, first, *self, calls);
                throw std::runtime_error("listener broke");
            }));
        EventCallback last([&calls](Component*, const std::any&) { calls.push_back("last"); });
        d->RegisterListener(EventID::LevelComplete, first);
        d->RegisterListener(EventID::LevelComplete, *self);
        d->RegisterListener(EventID::LevelComplete, last);
        LogCapture log;
        d->PostEvent(EventID::LevelComplete, nullptr);
        EXPECT_EQ(calls, c.firstPost) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Exception, "listener broke"), 1) << c.name;
        // Starts the journal afresh, so that the second comparison sees only the second post.
        calls.clear();
        d->PostEvent(EventID::LevelComplete, nullptr);
        EXPECT_EQ(calls, c.secondPost) << c.name;
        *self = EventCallback();  // breaks the cycle of the callback holding itself
    }
}
