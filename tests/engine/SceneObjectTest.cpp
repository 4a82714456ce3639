/*
 * Drives the engine without a window and checks the life of scene objects: hook order, references
 * to destroyed targets, searches, scene loads, copies, and what a run leaves behind when it stops.
 * A HeadlessRun starts the engine and stops it when it goes out of scope, and run.Step() advances
 * frames. Recorder components write "label:hook" lines to the one shared Journal, which the tests
 * compare with an exact expected sequence. Destruction and scene loads are only requested by their
 * calls and take effect during a later Step, so many tests check the state both before and after
 * it. The Journal outlives a run, so it has to be cleared between tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Input.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Quiet;
using enginetest::Recorder;

namespace {
// The run is a member, so the engine is already started when SetUp clears the Journal, and it
// stops only after the test body's locals are gone. Hooks fired by that stop still write to the
// Journal, which is why clearing happens at the start of the next test.
struct EngineFixture : ::testing::Test {
    HeadlessRun run;
    void SetUp() override { Journal().clear(); }
    // The object's name and the recorder's label get the same text, so Find and the Journal agree.
    // The engine owns both objects; the returned reference and the optional out pointer dangle
    // once a requested destruction has been carried out.
    Recorder& Make(const std::string& label, SceneObject** object = nullptr) {
        auto& o = SceneObject::Create(label);
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        if (object) *object = &o;
        return r;
    }
};
}  // namespace

TEST_F(EngineFixture, HooksRunInTheDocumentedOrderOverALife) {
    // OnCreate runs inside AddComponent, before the label is set, so it logs the default label.
    SceneObject* o = nullptr;
    auto& r = Make("a", &o);
    run.Step();
    run.Step();
    SceneObject::Destroy(*o);
    EXPECT_TRUE(Ref<Recorder>(r));  // still there until the end of the frame
    run.Step();                     // an object waiting to be destroyed gets no more frames
    // The first Step gives start, update and late, the second only update and late because start
    // runs once. The third gives no update, just disable and then destroy.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"r:create", "r:enable", "a:start", "a:update", "a:late",
                                        "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(EngineFixture, RefReadsAbsentOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
    SceneObject* o = nullptr;
    auto& r = Make("a", &o);
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(*o);
    // A reference to a derived component converts to one of its base type and has to go absent
    // together with the original.
    Ref<Component> asBase = ref;
    SceneObject::Destroy(*o);
    // Destroy only marks the object, so until the next Step the reference still resolves to the
    // same address.
    EXPECT_EQ(ref.Get(), &r);
    EXPECT_TRUE(o->IsDestroying());
    run.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(asBase);
    // Member access through an absent reference throws instead of following a null pointer. The
    // cast to void only keeps the unused value from raising a warning.
    EXPECT_THROW((void)ref->value, InvalidOperationException);
    // A new object in the freed slot is not mistaken for the old one.
    auto& again = Make("b");
    // The old reference must stay absent even if the new object lands at the same place, so a
    // reference has to tell apart successive occupants of a slot and not just compare positions.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<Recorder>(again));
}

// Handles resolve without a lock, from any thread: a worker that resolves them while the main
// thread makes and destroys objects (reusing their slots) always finds the live one and never
// finds the destroyed one. The worker only compares what it gets; it calls nothing on it.
TEST_F(EngineFixture, HandlesResolveFromAnotherThreadWhileObjectsComeAndGo) {
    SceneObject& kept = SceneObject::Create("kept");
    SceneObject& doomed = SceneObject::Create("doomed");
    const Ref<SceneObject> keptRef(kept), doomedRef(doomed);
    // The doomed object is gone before the worker starts, so its slot is open to reuse by the
    // objects made below, and the worker can expect null from the very first look.
    SceneObject::Destroy(doomed);
    run.Step();
    ASSERT_FALSE(doomedRef);
    // The worker only counts mismatches in atomics; the expectations run on the main thread after
    // the join.
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0}, looks{0};
    std::thread worker([&] {
        while (!done.load()) {
            if (keptRef.Get() != &kept) wrong.fetch_add(1);
            if (doomedRef.Get() != nullptr) wrong.fetch_add(1);
            looks.fetch_add(1);
        }
    });
    // At least 200 rounds run, which is 4000 objects. If the worker has made fewer than 1000 looks
    // by then, rounds go on until it has, and the cap of 20000 keeps a starved worker from hanging
    // the test.
    for (int round = 0; round < 200 || (looks.load() < 1000 && round < 20000); ++round) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 20; ++i) made.push_back(&SceneObject::Create("passing"));
        for (SceneObject* o : made) SceneObject::Destroy(*o);
        // Destroyed objects leave only when a frame runs, so without a Step in each round no slot
        // would be freed for the next one.
        run.Step();
    }
    // The flag has to be set before the join, since the worker loops until it sees it.
    done.store(true);
    worker.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(keptRef.Get(), &kept);
}

TEST_F(EngineFixture, UpdatesWalkCreationOrderAndSkipDisabledAndInactive) {
    SceneObject* b = nullptr;
    Make("a");
    auto& rb = Make("b", &b);
    auto& rc = Make("c");
    run.Step();
    // Drops the create, enable and first-frame entries, so the comparison below starts at the
    // changes made here.
    Journal().clear();
    // Disabling calls the hook at once, outside a frame, so "c:disable" comes before the updates
    // of the next Step.
    rc.SetEnabled(false);
    run.Step();
    b->SetActive(false);
    run.Step();
    (void)rb;
    // Within a frame the updates of a and b both come before either late update. The first Step
    // runs a and b, as c is disabled; after b's object goes inactive, the second runs a alone.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c:disable", "a:update", "b:update", "a:late",
                                                   "b:late", "b:disable", "a:update", "a:late"}));
}

TEST_F(EngineFixture, ChildrenFollowTheirParentsActiveFlag) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    Make("p", &parent);
    Make("c", &child);
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->SetActive(false);
    // The child's own flag is untouched by its parent. Whether it takes part depends on its own
    // flag and those above it, so it comes back by itself when the parent does.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    // The change reaches the parent's components before the child's, both when turning off and
    // when turning on. No frame has run, so there is no start entry.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"r:create", "r:enable", "r:create", "r:enable", "p:disable",
                                        "c:disable", "p:enable", "c:enable"}));
}

TEST_F(EngineFixture, ComponentsOnAnInactiveObjectAreCreatedWhenItFirstBecomesActive) {
    auto& o = SceneObject::Create("x");
    // The object has to be inactive before the component is added, or create and enable would run
    // inside AddComponent.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.label = "x";
    run.Step();
    EXPECT_TRUE(Journal().empty());
    o.SetActive(true);
    run.Step();
    // Because create waited for activation, it already sees the label: the entry reads "x:create"
    // and not the default "r:create".
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"x:create", "x:enable", "x:start", "x:update", "x:late"}));
}

TEST_F(EngineFixture, FindingIsInCreationOrderAndSkipsInactiveUnlessAsked) {
    auto& first = Make("one");
    auto& second = Make("two");
    auto all = SceneObject::FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &first);
    EXPECT_EQ(all[1], &second);
    // The first object in creation order goes inactive, so a plain search has to pass over it to
    // the second, while a search given true still returns the first.
    first.Owner().SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(), &second);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(true), &first);
    EXPECT_EQ(SceneObject::Find("two"), &second.Owner());
    EXPECT_EQ(SceneObject::Find("one"), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), nullptr);
}

// A search that remembers its miss finds what appears later all the same: a component added, an
// object (or its parent) made active.
TEST_F(EngineFixture, ARememberedMissStillFindsWhatIsAddedOrActivatedSince) {
    // Zero means that no miss is remembered. A failed search stores a nonzero mark, which the
    // caller hands back on the next search, and a successful one sets it back to zero.
    std::uint64_t missed = 0;
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Recorder>(missed), nullptr);
    EXPECT_NE(missed, 0u);
    // Repeats the search with nothing changed, so the next find is made with a miss already
    // remembered.
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Recorder>(missed), nullptr);
    auto& added = Make("added");
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Recorder>(missed), &added);
    EXPECT_EQ(missed, 0u);

    SceneObject& parent = SceneObject::Create("parent");
    parent.SetActive(false);
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    // The child's own flag is on, but its parent is inactive, so the component exists and is still
    // passed over.
    Quiet& quiet = child.AddComponent<Quiet>();
    std::uint64_t quietMissed = 0;
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Quiet>(quietMissed), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Quiet>(quietMissed), nullptr);
    // Nothing is added and the child itself is not touched here, so activating a parent must be
    // enough to make the remembered miss stale.
    parent.SetActive(true);
    EXPECT_EQ(SceneObject::FindObjectOfTypeUnlessMissed<Quiet>(quietMissed), &quiet);
}

TEST_F(EngineFixture, AFailureInAHookIsLoggedAndTheFrameGoesOn) {
    auto& bad = Make("bad");
    Make("good");
    bad.throwOnUpdate = true;
    LogCapture log;
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Exception, "update failed on purpose"), 1);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].context, "bad");
    // The failing component was created first, so its turn comes before this one. Finding both of
    // the other's entries shows that the failure ended neither the update pass nor the late pass.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "good:update"), Journal().end());
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "good:late"), Journal().end());
}

TEST_F(EngineFixture, DestroyingAParentTakesItsChildrenAndOneComponentCanGoAlone) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    Make("p", &parent);
    auto& c = Make("c", &child);
    child->GetTransform().SetParent(&parent->GetTransform());
    auto& quiet = parent->AddComponent<Quiet>();
    Ref<Quiet> quietRef(quiet);
    // Destroying a component leaves its object and the other components in place; like an object,
    // it goes at the next Step.
    SceneObject::Destroy(quiet);
    run.Step();
    EXPECT_FALSE(quietRef);
    EXPECT_EQ(parent->GetComponent<Quiet>(), nullptr);
    Ref<Recorder> childRef(c);
    // Only the parent is named. The child goes because it hangs below it, and the list of objects
    // ends up empty.
    SceneObject::Destroy(*parent);
    run.Step();
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(SceneObject::AllObjects().empty());
}

TEST_F(EngineFixture, SurvivorsStayAcrossSceneLoadsAndOthersGo) {
    // A scene is registered as a function that builds its objects, which runs when the load
    // completes and not here.
    SceneManager::RegisterScene("Next", [] { SceneObject::Create("fresh"); });
    SceneObject* keep = nullptr;
    SceneObject* child = nullptr;
    Make("keep", &keep);
    Make("child", &child);
    child->GetTransform().SetParent(&keep->GetTransform());
    auto& gone = Make("gone");
    // Only the parent is marked. The child is kept because it belongs to that parent, as
    // SurvivesSceneLoads on it confirms below.
    SceneObject::DontDestroyOnLoad(*keep);
    Ref<Recorder> goneRef(gone);
    int notices = 0;
    std::string loadedName;
    SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) {
        ++notices;
        loadedName = s.Name();
    });
    SceneManager::LoadScene("Next");
    EXPECT_TRUE(goneRef);  // completes in the next frame
    EXPECT_EQ(notices, 0);
    run.Step();
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(loadedName, "Next");
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Next");
    EXPECT_NE(SceneObject::Find("keep"), nullptr);
    EXPECT_NE(SceneObject::Find("child"), nullptr);
    EXPECT_TRUE(child->SurvivesSceneLoads());
    EXPECT_NE(SceneObject::Find("fresh"), nullptr);
}

TEST_F(EngineFixture, AsynchronousLoadAndUnloadCanBePolled) {
    SceneManager::RegisterScene("A", [] { SceneObject::Create("inA"); });
    auto op = SceneManager::LoadSceneAsync("A");
    EXPECT_FALSE(op->isDone);
    run.Step();
    EXPECT_TRUE(op->isDone);
    ASSERT_NE(SceneObject::Find("inA"), nullptr);
    // Unloading follows the same pattern as loading: the returned operation is not done until the
    // next Step, and an unknown scene name gives null instead of an operation.
    auto unload = SceneManager::UnloadSceneAsync("A");
    ASSERT_NE(unload, nullptr);
    EXPECT_FALSE(unload->isDone);
    run.Step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(SceneObject::Find("inA"), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("NoSuchScene"), nullptr);
}

TEST_F(EngineFixture, ALoadHeldBeforeActivationWaitsAtNinetyPercentAndHoldsLaterLoadsBack) {
    Make("old");
    SceneManager::RegisterScene("Next", [] { SceneObject::Create("inNext"); });
    SceneManager::RegisterScene("After", [] { SceneObject::Create("inAfter"); });
    int notices = 0;
    SceneManager::AddSceneLoaded([&](Scene&, LoadSceneMode) { ++notices; });
    auto op = SceneManager::LoadSceneAsync("Next");
    // Has to be set before the next Step, since an unheld load would complete in it.
    op->allowSceneActivation = false;
    auto after = SceneManager::LoadSceneAsync("After", LoadSceneMode::Additive);
    run.Step(5);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(after->isDone);  // asked for later: waits its turn
    EXPECT_EQ(notices, 0);
    EXPECT_NE(SceneObject::Find("old"), nullptr);  // the current scene stays
    EXPECT_EQ(SceneObject::Find("inNext"), nullptr);

    op->allowSceneActivation = true;
    // One frame after the release completes both loads in the order they were asked for. The first
    // replaces the old scene, and the second adds to the new one, so both sets of objects exist
    // and "Next" stays the active scene.
    run.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(after->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(SceneObject::Find("old"), nullptr);
    EXPECT_NE(SceneObject::Find("inNext"), nullptr);
    EXPECT_NE(SceneObject::Find("inAfter"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Next");
}

TEST_F(EngineFixture, LoadingAMissingSceneIsAnErrorAndKeepsTheCurrentOne) {
    Make("stay");
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    run.Step();
    // The failure shows up as a logged error in the frame that would have completed the load, not
    // as an exception from LoadScene.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere'"), 1);
    EXPECT_NE(SceneObject::Find("stay"), nullptr);
}

TEST_F(EngineFixture, PauseAndQuitReachEveryLiveComponent) {
    Make("a");
    Engine::SendApplicationPause(true);
    Engine::SendApplicationPause(false);
    // Pause and resume are delivered during the calls themselves. No Step has run, so the
    // component hears them before it has ever started.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "a:pause", "a:resume"}));
}

TEST(EngineRuns, EachRunStartsFresh) {
    static int resets = 0;
    // The static makes the registration happen once per process, so repeating the test does not
    // add a second counter. The counter is static too, since the callback outlives the test body.
    static bool registered = [] {
        Engine::AddRunReset([] { ++resets; });
        return true;
    }();
    (void)registered;
    int before = resets;
    {
        HeadlessRun run;
        SceneObject::Create("leftover");
        // The reset callbacks run once when a run starts and again when it stops, so a full run
        // adds two.
        EXPECT_EQ(resets, before + 1);
    }
    EXPECT_EQ(resets, before + 2);
    HeadlessRun run;
    EXPECT_TRUE(SceneObject::AllObjects().empty());
    EXPECT_EQ(Time::FrameCount(), 0);
    Journal().clear();
}

TEST(EngineRuns, QuitHooksRunWhenTheRunStops) {
    Journal().clear();
    {
        HeadlessRun run;
        auto& r = SceneObject::Create("q").AddComponent<Recorder>();
        r.label = "q";
    }
    // Stopping the run sends quit first, then disable and destroy. The component never started, as
    // no frame ran, and still gets all three.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "q:quit", "q:disable",
                                                   "q:destroy"}));
}

TEST(EngineRuns, UsingTheEngineWithoutARunSaysHowToStartOne) {
    try {
        SceneObject::Create("x");
        // Reached only if Create did not throw, so a silent success fails the test.
        FAIL();
    } catch (const InvalidOperationException& e) {
        // The message has to name the type that starts a run, so that whoever forgot one learns
        // what to declare.
        EXPECT_NE(std::string(e.what()).find("HeadlessRun"), std::string::npos);
    }
}

// ---------------------------------------------------------------- copies

TEST_F(EngineFixture,
       InstantiateCopiesComponentsWithTheirSettingsAndRemapsReferencesInsideTheCopy) {
    using enginetest::AllKinds;
    using enginetest::Mood;
    // Stands outside the copied tree, so references to it must come through unchanged while those
    // to members of the tree move to the copy.
    auto& outsider = Make("outsider");
    SceneObject* boat = nullptr;
    auto& rec = Make("boat", &boat);
    auto& hull = SceneObject::Create("Hull");
    hull.GetTransform().SetParent(&boat->GetTransform());
    hull.GetTransform().SetLocalPosition({0, 0.5f, 0});
    hull.GetTransform().SetLocalEulerAngles({0, 12.5f, 0});
    auto& hullRec = hull.AddComponent<Recorder>();
    hullRec.label = "hull";
    auto& quiet = hull.AddComponent<Quiet>();
    quiet.speed = 3;
    quiet.SetEnabled(false);
    auto& sail = SceneObject::Create("Sail");
    sail.GetTransform().SetParent(&boat->GetTransform());
    sail.SetActive(false);
    boat->SetTag("Boat");
    boat->SetLayer(4);
    boat->GetTransform().SetPosition({1, 2, 3});
    boat->GetTransform().SetEulerAngles({0, 90, 0});

    rec.value = 7;
    rec.target = hull;                     // inside the copied tree: follows the copy
    rec.peer = hullRec;                    // inside: follows the copy
    rec.peers = {rec, hullRec, outsider};  // the outsider stays the outsider
    // A child pointing back up at the root, so remapping has to work upwards as well as down.
    hullRec.target = *boat;
    auto& kinds = boat->AddComponent<AllKinds>();
    kinds.text = "copied";
    kinds.mood = Mood::Stormy;
    kinds.flag = true;
    kinds.letter = 'q';
    // Needs more than 32 bits, so a copy that narrowed the value would lose it. Likewise 0.1 as a
    // double would not compare equal after a trip through float.
    kinds.u64 = 1ull << 60;
    kinds.d = 0.1;
    kinds.v3 = {1, 2, 3};
    kinds.route.id = "north";
    kinds.route.points = {{"a", {1, 0, 0}, 2.0f, {1, 2}}};
    kinds.moods = {Mood::Choppy, Mood::Calm};
    kinds.objects = {Ref<SceneObject>(sail), Ref<SceneObject>(outsider.Owner())};
    kinds.note = std::make_shared<TextAsset>(TextAsset{"shared note", "Notes/x"});
    run.Step();
    // The original's own hooks are dropped, so the entries compared below come from the copy.
    Journal().clear();

    SceneObject& copy = SceneObject::Instantiate(*boat);
    ASSERT_NE(&copy, boat);
    EXPECT_EQ(copy.Name(), "boat");
    EXPECT_EQ(copy.Tag(), "Boat");
    EXPECT_EQ(copy.Layer(), 4);
    EXPECT_EQ(copy.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.GetTransform().EulerAngles().y, 90.0f);
    // The inactive child is copied too, and the children keep their order: Hull first, then Sail.
    ASSERT_EQ(copy.GetTransform().ChildCount(), 2u);
    SceneObject& hullCopy = copy.GetTransform().GetChild(0).Owner();
    SceneObject& sailCopy = copy.GetTransform().GetChild(1).Owner();
    EXPECT_EQ(hullCopy.Name(), "Hull");
    EXPECT_EQ(hullCopy.GetTransform().LocalPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(hullCopy.GetTransform().LocalEulerAngles().y, 12.5f);
    EXPECT_FALSE(sailCopy.ActiveSelf());

    auto* recCopy = copy.GetComponent<Recorder>();
    auto* hullRecCopy = hullCopy.GetComponent<Recorder>();
    ASSERT_NE(recCopy, nullptr);
    ASSERT_NE(hullRecCopy, nullptr);
    EXPECT_NE(recCopy, &rec);
    EXPECT_EQ(recCopy->label, "boat");
    EXPECT_EQ(recCopy->value, 7);
    EXPECT_EQ(recCopy->target.Get(), &hullCopy);
    EXPECT_EQ(recCopy->peer.Get(), hullRecCopy);
    ASSERT_EQ(recCopy->peers.size(), 3u);
    EXPECT_EQ(recCopy->peers[0].Get(), recCopy);
    EXPECT_EQ(recCopy->peers[1].Get(), hullRecCopy);
    EXPECT_EQ(recCopy->peers[2].Get(), &outsider);
    EXPECT_EQ(hullRecCopy->target.Get(), &copy);
    auto* quietCopy = hullCopy.GetComponent<Quiet>();
    ASSERT_NE(quietCopy, nullptr);
    EXPECT_EQ(quietCopy->speed, 3.0f);
    EXPECT_FALSE(quietCopy->Enabled());

    auto* kindsCopy = copy.GetComponent<AllKinds>();
    ASSERT_NE(kindsCopy, nullptr);
    EXPECT_EQ(kindsCopy->text, "copied");
    EXPECT_EQ(kindsCopy->mood, Mood::Stormy);
    EXPECT_TRUE(kindsCopy->flag);
    EXPECT_EQ(kindsCopy->letter, 'q');
    EXPECT_EQ(kindsCopy->u64, 1ull << 60);
    EXPECT_EQ(kindsCopy->d, 0.1);
    EXPECT_EQ(kindsCopy->v3, Vector3(1, 2, 3));
    EXPECT_EQ(kindsCopy->route.id, "north");
    ASSERT_EQ(kindsCopy->route.points.size(), 1u);
    EXPECT_EQ(kindsCopy->route.points[0].at, Vector3(1, 0, 0));
    EXPECT_EQ(kindsCopy->route.points[0].marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(kindsCopy->moods, (std::vector<Mood>{Mood::Choppy, Mood::Calm}));
    ASSERT_EQ(kindsCopy->objects.size(), 2u);
    EXPECT_EQ(kindsCopy->objects[0].Get(), &sailCopy);
    EXPECT_EQ(kindsCopy->objects[1].Get(), &outsider.Owner());
    EXPECT_EQ(kindsCopy->note.get(), kinds.note.get());  // assets are shared, not copied

    // The original is untouched, and the copy's hooks ran with its settings in place.
    EXPECT_EQ(rec.target.Get(), &hull);
    EXPECT_EQ(rec.peers[0].Get(), &rec);
    // Create logs "boat" and "hull" instead of the default label, so the settings were in place
    // before the hooks ran, parent first. Start is missing because no frame has run since the
    // copy.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"boat:create", "boat:enable", "hull:create",
                                                   "hull:enable"}));

    // Placed copies: world position and rotation, under a parent.
    auto& dock = SceneObject::Create("dock");
    dock.GetTransform().SetPosition({10, 0, 0});
    // The position and rotation given are world values. Under a dock at (10, 0, 0) the copy still
    // reads (0, 0, 5), where a local reading would give (10, 0, 5).
    SceneObject& placed = SceneObject::Instantiate(*boat, {0, 0, 5}, Quaternion::Euler(0, 180, 0),
                                                   &dock.GetTransform());
    EXPECT_EQ(placed.GetTransform().Parent(), &dock.GetTransform());
    EXPECT_EQ(placed.GetTransform().Position(), Vector3(0, 0, 5));
    EXPECT_EQ(placed.GetTransform().EulerAngles().y, 180.0f);
    // The target is this copy's own hull, so its parent is the placed object and neither the
    // original nor the first copy.
    EXPECT_EQ(placed.GetComponent<Recorder>()->target->GetTransform().Parent(),
              &placed.GetTransform());
}

TEST(EngineRuns, ANewRunStartsWithAFreshClockAndNothingOfTheLastRun) {
    // Declared outside the block because the callback holds a reference to it, and the count is
    // read after the first run has ended.
    int noticesFromTheOldRun = 0;
    {
        HeadlessRun run;
        Time::SetTimeScale(0.5f);
        Time::SetTargetFrameRate(30);
        SceneManager::RegisterScene("Temporary", [] {});
        SceneManager::AddSceneLoaded([&](Scene&, LoadSceneMode) { ++noticesFromTheOldRun; });
        // The pointer is never released, so the old run ends with a touch in progress that the new
        // run must not report.
        run.Platform().PointerDown({1, 1});
        run.Step(10);
        // Surviving scene loads does not mean surviving the run: the new run starts with no
        // objects.
        SceneObject::DontDestroyOnLoad(SceneObject::Create("survivor"));
    }
    HeadlessRun run;
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::TargetFrameRate(), -1);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_FALSE(SceneManager::Exists("Temporary"));
    EXPECT_TRUE(SceneObject::AllObjects().empty());
    SceneManager::RegisterScene("Next", [] {});
    // A load has to complete in the new run, or a callback kept from the old one would have no
    // chance to count.
    SceneManager::LoadScene("Next");
    run.Step();
    EXPECT_EQ(noticesFromTheOldRun, 0);
    EXPECT_EQ(Input::TouchCount(), 0);
    Journal().clear();
}

TEST_F(EngineFixture, AComponentAddedToAnObjectWhileItIsDestroyedGoesWithIt) {
    auto& dying = SceneObject::Create("dying");
    auto& s = dying.AddComponent<enginetest::Scripted>();
    Ref<Recorder> late;
    // Adds a component from inside the destroy hook, when the owner is already being taken down.
    // The outer reference lets the test see what became of it.
    s.onDestroy = [&](enginetest::Scripted& self) {
        auto& r = self.Owner().AddComponent<Recorder>();
        r.label = "late";
        late = r;
    };
    run.Step();
    SceneObject::Destroy(dying);
    run.Step();
    // The late component must go in the same Step as its owner and not be left behind on a
    // destroyed object.
    EXPECT_FALSE(late);
    run.Step(2);  // nothing of it is updated any more
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "late:update"), 0);
}

namespace {
// Asks for 64-byte alignment, which is more than plain allocation commonly promises, so storage
// for components has to honour the type's own alignment.
struct alignas(64) WideComponent : engine::Component {
    float lanes[16] = {};
};
}  // namespace

TEST(ComponentMemory, OverAlignedComponentsKeepTheirAlignment) {
    HeadlessRun run;
    // One object could be aligned by luck. If addresses fell evenly on multiples of 16, one in
    // four would pass, so eight in a row makes a false pass very unlikely.
    for (int i = 0; i < 8; ++i) {
        auto& c = SceneObject::Create("wide").AddComponent<WideComponent>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&c) % 64, 0u);
    }
    run.Step();
}
