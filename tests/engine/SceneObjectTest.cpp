#include <gtest/gtest.h>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Quiet;
using enginetest::Recorder;

namespace {
struct EngineFixture : ::testing::Test {
    HeadlessRun run;
    void SetUp() override { Journal().clear(); }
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
    run.Step();  // an object waiting to be destroyed gets no more frames
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "a:start", "a:update", "a:late",
                                                   "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(EngineFixture, RefReadsAbsentOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
    SceneObject* o = nullptr;
    auto& r = Make("a", &o);
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(*o);
    Ref<Component> asBase = ref;
    SceneObject::Destroy(*o);
    EXPECT_EQ(ref.Get(), &r);
    EXPECT_TRUE(o->IsDestroying());
    run.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(asBase);
    EXPECT_THROW(ref->value, InvalidOperationException);
    // A new object in the freed slot is not mistaken for the old one.
    auto& again = Make("b");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<Recorder>(again));
}

TEST_F(EngineFixture, UpdatesWalkCreationOrderAndSkipDisabledAndInactive) {
    SceneObject* b = nullptr;
    Make("a");
    auto& rb = Make("b", &b);
    auto& rc = Make("c");
    run.Step();
    Journal().clear();
    rc.SetEnabled(false);
    run.Step();
    b->SetActive(false);
    run.Step();
    (void)rb;
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c:disable", "a:update", "b:update", "a:late", "b:late",
                                                   "b:disable", "a:update", "a:late"}));
}

TEST_F(EngineFixture, ChildrenFollowTheirParentsActiveFlag) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    Make("p", &parent);
    Make("c", &child);
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->SetActive(false);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "r:create", "r:enable", "p:disable",
                                                   "c:disable", "p:enable", "c:enable"}));
}

TEST_F(EngineFixture, ComponentsOnAnInactiveObjectAreCreatedWhenItFirstBecomesActive) {
    auto& o = SceneObject::Create("x");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.label = "x";
    run.Step();
    EXPECT_TRUE(Journal().empty());
    o.SetActive(true);
    run.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"x:create", "x:enable", "x:start", "x:update", "x:late"}));
}

TEST_F(EngineFixture, FindingIsInCreationOrderAndSkipsInactiveUnlessAsked) {
    auto& first = Make("one");
    auto& second = Make("two");
    auto all = SceneObject::FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &first);
    EXPECT_EQ(all[1], &second);
    first.Owner().SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(), &second);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(true), &first);
    EXPECT_EQ(SceneObject::Find("two"), &second.Owner());
    EXPECT_EQ(SceneObject::Find("one"), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), nullptr);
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
    SceneObject::Destroy(quiet);
    run.Step();
    EXPECT_FALSE(quietRef);
    EXPECT_EQ(parent->GetComponent<Quiet>(), nullptr);
    Ref<Recorder> childRef(c);
    SceneObject::Destroy(*parent);
    run.Step();
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(SceneObject::AllObjects().empty());
}

TEST_F(EngineFixture, SurvivorsStayAcrossSceneLoadsAndOthersGo) {
    SceneManager::RegisterScene("Next", [] { SceneObject::Create("fresh"); });
    SceneObject* keep = nullptr;
    SceneObject* child = nullptr;
    Make("keep", &keep);
    Make("child", &child);
    child->GetTransform().SetParent(&keep->GetTransform());
    auto& gone = Make("gone");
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
    auto unload = SceneManager::UnloadSceneAsync("A");
    ASSERT_NE(unload, nullptr);
    EXPECT_FALSE(unload->isDone);
    run.Step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(SceneObject::Find("inA"), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("NoSuchScene"), nullptr);
}

TEST_F(EngineFixture, LoadingAMissingSceneIsAnErrorAndKeepsTheCurrentOne) {
    Make("stay");
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere'"), 1);
    EXPECT_NE(SceneObject::Find("stay"), nullptr);
}

TEST_F(EngineFixture, PauseAndQuitReachEveryLiveComponent) {
    Make("a");
    Engine::SendApplicationPause(true);
    Engine::SendApplicationPause(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "a:pause", "a:resume"}));
}

TEST(EngineRuns, EachRunStartsFresh) {
    static int resets = 0;
    static bool registered = [] {
        Engine::AddRunReset([] { ++resets; });
        return true;
    }();
    (void)registered;
    int before = resets;
    {
        HeadlessRun run;
        SceneObject::Create("leftover");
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
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:create", "r:enable", "q:quit", "q:disable", "q:destroy"}));
}

TEST(EngineRuns, UsingTheEngineWithoutARunSaysHowToStartOne) {
    try {
        SceneObject::Create("x");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("HeadlessRun"), std::string::npos);
    }
}
