#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "framework/EventDispatcher.h"

using namespace engine;

namespace {
class Listener : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void Heard(Component*, const std::any& param) {
        journal->push_back(Owner().Name() + (param.has_value() ? ":" + std::to_string(std::any_cast<float>(param)) : ""));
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
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) { calls.push_back("first"); }));
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            calls.push_back("bad");
                            throw std::runtime_error("listener broke");
                        }));
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) { calls.push_back("last"); }));
    LogCapture log;
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Exception, "listener broke"), 1);
    d->PostEvent(EventID::LevelComplete, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "bad", "last", "first", "last"}));
}

TEST(EventDispatcher, AListenerAddedDuringAPostRunsFromTheNextPost) {
    HeadlessRun run;
    int late = 0;
    auto* d = EventDispatcher::Instance();
    d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) {
                            d->RegisterListener(EventID::LevelComplete, EventCallback([&](Component*, const std::any&) { ++late; }));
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
    d->RemoveListener(EventID::ChangeGold, EventCallback([](Component*, const std::any&) {}));  // not registered
    EXPECT_EQ(d->ListenerCount(), 2);
    d->RemoveListener(EventID::ChangeGold, a);
    EXPECT_EQ(d->ListenerCount(), 1);
    d->ClearAllListener();
    EXPECT_EQ(d->ListenerCount(), 0);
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
    d->RemoveListener(EventID::UpdateSlideLoading, EventCallback(ls[0], &Listener::Heard));
    d->RegisterListener(EventID::UpdateSlideLoading, EventCallback(ls[0], &Listener::Heard));
    SceneObject::Destroy(ls[1]->Owner());
    SceneObject::Destroy(ls[2]->Owner());
    d->RegisterListener(EventID::LoadLevel, EventCallback([](Component*, const std::any&) {}));
    d->RemoveRedundancies();
    calls.clear();
    d->PostEvent(EventID::UpdateSlideLoading, nullptr, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"one:1.000000"}));
    EXPECT_EQ(d->ListenerCount(), 2);  // a listener bound to no object stays
}

TEST(EventDispatcher, TheShortFormsGoToTheScenesDispatcherAndPassTheSender) {
    HeadlessRun run;
    auto& poster = SceneObject::Create("poster");
    auto& c = poster.AddComponent<Listener>();
    Component* seen = nullptr;
    float value = 0;
    EventDispatcherExtension::RegisterListener(c, EventID::UpdateSlideLoading,
                                               EventCallback([&](Component* s, const std::any& p) {
                                                   seen = s;
                                                   value = std::any_cast<float>(p);
                                               }));
    EventDispatcherExtension::PostEvent(c, EventID::UpdateSlideLoading, 0.25f);
    EXPECT_EQ(seen, &c);
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(), 1);
}
