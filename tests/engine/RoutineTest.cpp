// Routines as the game's delayed actions use them: every kind of wait, the owner's lifetime,
// failures and handles, all through real frames of a headless run.
//
// g++ 12 destroys the temporaries of a co_await operand twice when they own something (for
// instance `co_await WaitUntil{[op] { ... }}` with a shared_ptr captured), so the waits that
// carry a condition are bound to a name first: `WaitUntil w{...}; co_await w;`.
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Quiet;
using enginetest::Scripted;

namespace {

// Records the frame of every resumption, `resumes` times.
Routine FramesOf(std::vector<int>& at, int resumes) {
    for (int i = 0; i < resumes; ++i) {
        co_await NextFrame{};
        at.push_back(Time::FrameCount());
    }
}

Routine AfterGameTime(float seconds, std::vector<int>& firedAt) {
    co_await WaitForSeconds{seconds};
    firedAt.push_back(Time::FrameCount());
}

Routine AfterRealTime(float seconds, std::vector<int>& firedAt) {
    co_await WaitForSecondsRealtime{seconds};
    firedAt.push_back(Time::FrameCount());
}

// The framework's real-time delay: it checks the clock before it waits, so a delay that is already
// over runs inside the starting call.
Routine PolledRealDelay(float seconds, std::function<void()> callback) {
    const double end = Time::RealtimeSinceStartup() + seconds;
    while (Time::RealtimeSinceStartup() < end) co_await NextFrame{};
    if (callback) callback();
}

Routine Forever(int& resumes) {
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

struct RoutineFixture : ::testing::Test {
    HeadlessRun run;
    SceneObject& host = SceneObject::Create("host");
    Quiet& owner = host.AddComponent<Quiet>();
};

}  // namespace

TEST_F(RoutineFixture, NextFrameResumesOncePerFrameAndNeverInTheStartingFrame) {
    std::vector<int> between;
    owner.StartRoutine(FramesOf(between, 3));
    EXPECT_TRUE(between.empty());  // ran up to its first wait only
    run.Step(5);
    EXPECT_EQ(between, (std::vector<int>{1, 2, 3}));

    // Started from an every-frame hook of frame 6: its first resumption is frame 7.
    std::vector<int> fromUpdate;
    auto& starter = SceneObject::Create("starter").AddComponent<Scripted>();
    run.Step();  // starter starts
    starter.onUpdate = [&](Scripted& self) {
        self.StartRoutine(FramesOf(fromUpdate, 2));
        self.onUpdate = nullptr;
    };
    run.Step(3);
    EXPECT_EQ(fromUpdate, (std::vector<int>{8, 9}));
}

TEST_F(RoutineFixture, GameTimeWaitsEndOnTheFrameTheScaledClockReachesTheirEnd) {
    struct Case {
        float seconds, frameTime, timeScale;
        int expectedFrame;
    };
    const Case cases[] = {
        {0.0f, 1 / 60.0f, 1.0f, 1},   // zero seconds: the next frame, never the starting one
        {0.5f, 1 / 60.0f, 1.0f, 30},  // 30 frames of 1/60 s
        {0.1f, 0.25f, 1.0f, 1},       // one long frame covers a short wait
        {1.0f, 0.1f, 1.0f, 10},      {1.0f, 0.1f, 0.5f, 20},  // half speed: twice the frames
        {1.0f, 0.1f, 2.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at frame time " << c.frameTime
                                        << " scale " << c.timeScale);
        run.Platform().SetFrameTime(c.frameTime);
        Time::SetTimeScale(c.timeScale);
        const int startFrame = Time::FrameCount();
        std::vector<int> fired;
        owner.StartRoutine(AfterGameTime(c.seconds, fired));
        EXPECT_TRUE(fired.empty());
        run.Step(c.expectedFrame + 3);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0] - startFrame, c.expectedFrame);
    }
}

TEST_F(RoutineFixture, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRunsOn) {
    std::vector<int> game, real;
    owner.StartRoutine(AfterGameTime(0.25f, game));
    owner.StartRoutine(AfterRealTime(0.25f, real));
    Time::SetTimeScale(0);
    run.Step(600);
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1 / 60.0f);
    ASSERT_EQ(real.size(), 1u);
    EXPECT_EQ(real[0], 15);  // 15 frames of real time

    Time::SetTimeScale(1);
    run.Step(14);
    EXPECT_TRUE(game.empty());
    run.Step();
    EXPECT_EQ(game, (std::vector<int>{615}));
}

TEST_F(RoutineFixture, RealTimeWaitsFollowTheManualClock) {
    auto& platform = run.Platform();
    platform.SetRealTimeFollowsFrames(false);
    std::vector<int> fired;
    owner.StartRoutine(AfterRealTime(1.0f, fired));
    run.Step(100);  // frames go by, real time does not
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Time::RealtimeSinceStartup(), 0.0);
    platform.AdvanceRealTime(0.6);
    run.Step();
    EXPECT_TRUE(fired.empty());
    platform.AdvanceRealTime(0.4);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.0);  // live, between frames too
    run.Step();
    EXPECT_EQ(fired, (std::vector<int>{102}));

    // Even a zero wait ends in a later frame, after the clock has moved a lot.
    platform.AdvanceRealTime(50);
    owner.StartRoutine(AfterRealTime(0, fired));
    EXPECT_EQ(fired.size(), 1u);
    run.Step();
    EXPECT_EQ(fired, (std::vector<int>{102, 103}));
}

TEST_F(RoutineFixture, ARoutineRunsInsideTheStartingCallUntilItsFirstWait) {
    auto& platform = run.Platform();
    platform.SetRealTimeFollowsFrames(false);
    int calls = 0;
    owner.StartRoutine(PolledRealDelay(0, [&] { ++calls; }));
    EXPECT_EQ(calls, 1);  // over before it began: no frame needed
    owner.StartRoutine(PolledRealDelay(-1, [&] { ++calls; }));
    EXPECT_EQ(calls, 2);

    owner.StartRoutine(PolledRealDelay(0.5f, [&] { ++calls; }));
    run.Step(10);
    EXPECT_EQ(calls, 2);
    platform.AdvanceRealTime(0.5);
    run.Step();
    EXPECT_EQ(calls, 3);
}

TEST_F(RoutineFixture, ConditionWaitsAreCheckedFromTheNextFrameOn) {
    bool ready = true;
    int checks = 0;
    std::vector<int> resumedAt;
    auto routine = [](bool& ready, int& checks, std::vector<int>& at) -> Routine {
        WaitUntil until{[&] {
            ++checks;
            return ready;
        }};
        co_await until;
        at.push_back(Time::FrameCount());
    };
    owner.StartRoutine(routine(ready, checks, resumedAt));
    EXPECT_EQ(checks, 0);  // true already, but a wait never ends in its own frame
    run.Step();
    EXPECT_EQ(resumedAt, (std::vector<int>{1}));

    ready = false;
    checks = 0;
    owner.StartRoutine(routine(ready, checks, resumedAt));
    run.Step(4);
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(resumedAt.size(), 1u);
    ready = true;
    run.Step(3);
    EXPECT_EQ(resumedAt, (std::vector<int>{1, 6}));
    EXPECT_EQ(checks, 5);  // not asked again once it held
}

TEST_F(RoutineFixture, AConditionThatFailsIsLoggedAndEndsItsRoutine) {
    LogCapture log;
    auto routine = []() -> Routine {
        WaitUntil until{[]() -> bool { throw std::runtime_error("the tide table is unreadable"); }};
        co_await until;
        ADD_FAILURE() << "resumed after a failing condition";
    };
    RoutineHandle h = owner.StartRoutine(routine());
    run.Step(3);
    EXPECT_EQ(log.Count(LogLevel::Exception, "the tide table is unreadable"), 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, RoutinesStopWithoutResumingWhenTheirOwnersObjectIsDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& self, SceneObject& parent, Quiet& owner)> end;
    };
    const Case cases[] = {
        {"owner's object deactivated",
         [](SceneObject& self, SceneObject&, Quiet&) { self.SetActive(false); }},
        {"parent deactivated",
         [](SceneObject&, SceneObject& parent, Quiet&) { parent.SetActive(false); }},
        {"owner's object destroyed",
         [](SceneObject& self, SceneObject&, Quiet&) { SceneObject::Destroy(self); }},
        {"parent destroyed",
         [](SceneObject&, SceneObject& parent, Quiet&) { SceneObject::Destroy(parent); }},
        {"owner component destroyed",
         [](SceneObject&, SceneObject&, Quiet& c) { SceneObject::Destroy(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& parent = SceneObject::Create("parent");
        auto& self = SceneObject::Create("self");
        self.GetTransform().SetParent(&parent.GetTransform());
        auto& component = self.AddComponent<Quiet>();
        Ref<SceneObject> parentRef(parent), selfRef(self);
        int resumes = 0;
        std::vector<int> delayed;
        RoutineHandle loop = component.StartRoutine(Forever(resumes));
        RoutineHandle delay = component.StartRoutine(AfterGameTime(0.1f, delayed));
        run.Step(2);
        EXPECT_EQ(resumes, 2);
        c.end(self, parent, component);
        run.Step(30);
        EXPECT_EQ(resumes, 2);
        EXPECT_TRUE(delayed.empty());
        EXPECT_FALSE(loop.IsRunning());
        EXPECT_FALSE(delay.IsRunning());
        // Coming back does not bring a stopped routine back.
        if (parentRef) {
            parentRef->SetActive(true);
            if (selfRef) selfRef->SetActive(true);
            run.Step(10);
            EXPECT_EQ(resumes, 2);
            SceneObject::Destroy(*parentRef);
            run.Step();
        }
    }
}

TEST_F(RoutineFixture, ADestroyAskedForEarlierInTheFrameKeepsADueRoutineFromResuming) {
    // The object goes at the end of this frame; its routines, due in the routine phase of the
    // same frame, must not run any more.
    std::vector<int> fired;
    int resumes = 0;
    owner.StartRoutine(AfterGameTime(0.05f, fired));  // due in frame 3
    owner.StartRoutine(Forever(resumes));
    auto& killer = SceneObject::Create("killer").AddComponent<Scripted>();
    killer.onUpdate = [&](Scripted&) {
        if (Time::FrameCount() == 3) SceneObject::Destroy(host);
    };
    run.Step(2);
    EXPECT_EQ(resumes, 2);
    run.Step(3);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(resumes, 2);
}

TEST_F(RoutineFixture, ARoutineThatDeactivatesItsOwnOwnerRunsToItsNextWaitAndStops) {
    std::vector<std::string> steps;
    auto routine = [](SceneObject& o, std::vector<std::string>& steps, bool waitFirst) -> Routine {
        steps.push_back("begin");
        if (waitFirst) co_await NextFrame{};
        o.SetActive(false);
        steps.push_back("after deactivating");
        co_await NextFrame{};
        steps.push_back("resumed");
    };
    // While being resumed by the frame loop.
    RoutineHandle h = owner.StartRoutine(routine(host, steps, true));
    run.Step(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "after deactivating"}));
    EXPECT_FALSE(h.IsRunning());
    host.SetActive(true);
    run.Step(3);
    EXPECT_EQ(steps.size(), 2u);

    // While still inside the starting call.
    steps.clear();
    h = owner.StartRoutine(routine(host, steps, false));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "after deactivating"}));
    EXPECT_FALSE(h.IsRunning());
    host.SetActive(true);
    run.Step(3);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(RoutineFixture, ARoutineThatDestroysItsOwnOwnerEndsWithIt) {
    std::vector<std::string> steps;
    auto routine = [](SceneObject& o, std::vector<std::string>& steps) -> Routine {
        co_await NextFrame{};
        SceneObject::Destroy(o);
        steps.push_back("destroy asked");
        co_await NextFrame{};
        steps.push_back("resumed");
    };
    RoutineHandle h = owner.StartRoutine(routine(host, steps));
    Ref<SceneObject> ref(host);
    run.Step(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"destroy asked"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, AFailureInsideARoutineIsLoggedAtExceptionLevelAndTheFrameGoesOn) {
    LogCapture log;
    auto failing = [](bool waitFirst) -> Routine {
        if (waitFirst) co_await NextFrame{};
        throw std::runtime_error("rope snapped");
    };
    int resumes = 0;
    auto& bystander = SceneObject::Create("bystander").AddComponent<Quiet>();
    bystander.StartRoutine(Forever(resumes));
    RoutineHandle inFrame = owner.StartRoutine(failing(true));
    RoutineHandle atOnce = owner.StartRoutine(failing(false));
    EXPECT_FALSE(atOnce.IsRunning());
    EXPECT_TRUE(inFrame.IsRunning());
    int lates = 0;
    SceneObject::Create("late").AddComponent<Scripted>().onLateUpdate = [&](Scripted&) { ++lates; };
    run.Step(2);
    EXPECT_FALSE(inFrame.IsRunning());
    auto lines = log.Lines();
    ASSERT_EQ(log.Count(LogLevel::Exception, "rope snapped"), 2);
    for (auto& l : lines) {
        if (l.level == LogLevel::Exception) {
            EXPECT_EQ(l.context, "host");
        }
    }
    EXPECT_EQ(resumes, 2);  // the routine phase went on
    EXPECT_EQ(lates, 2);    // and so did the frame
}

TEST_F(RoutineFixture, HandlesStopRoutinesAndTellWhetherTheyRun) {
    EXPECT_FALSE(RoutineHandle().IsRunning());
    RoutineHandle().Stop();  // nothing to stop

    int a = 0, b = 0, c = 0;
    RoutineHandle ha = owner.StartRoutine(Forever(a));
    RoutineHandle hb = owner.StartRoutine(Forever(b));
    RoutineHandle hc = owner.StartRoutine(Forever(c));
    EXPECT_TRUE(ha.IsRunning());
    EXPECT_TRUE(static_cast<bool>(hb));
    run.Step();
    ha.Stop();
    owner.StopRoutine(hb);
    run.Step(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 4);
    EXPECT_FALSE(ha.IsRunning());
    ha.Stop();  // again: nothing happens
    owner.StopAllRoutines();
    run.Step();
    EXPECT_EQ(c, 4);
    EXPECT_FALSE(hc.IsRunning());

    std::vector<int> done;
    RoutineHandle once = owner.StartRoutine(FramesOf(done, 1));
    run.Step();
    EXPECT_EQ(done.size(), 1u);
    EXPECT_FALSE(once.IsRunning());  // ended by itself
}

TEST_F(RoutineFixture, ARoutineCanStopAnotherThatIsDueInTheSameFrameOrItself) {
    int victim = 0;
    RoutineHandle victimHandle;
    auto stopper = [](RoutineHandle& target) -> Routine {
        co_await NextFrame{};
        target.Stop();
    };
    owner.StartRoutine(stopper(victimHandle));
    victimHandle =
        owner.StartRoutine(Forever(victim));  // started later, resumes later in the frame
    run.Step(3);
    EXPECT_EQ(victim, 0);

    std::vector<std::string> steps;
    RoutineHandle self;
    auto selfStopping = [](RoutineHandle& self, std::vector<std::string>& steps) -> Routine {
        co_await NextFrame{};
        self.Stop();
        steps.push_back("stopped myself");
        co_await NextFrame{};
        steps.push_back("resumed");
    };
    self = owner.StartRoutine(selfStopping(self, steps));
    run.Step(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"stopped myself"}));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineFixture, RoutinesResumeInTheOrderTheyWereStarted) {
    std::vector<int> order;
    auto tagged = [](int tag, std::vector<int>& order) -> Routine {
        for (;;) {
            co_await NextFrame{};
            order.push_back(tag);
        }
    };
    for (int tag : {1, 2, 3}) owner.StartRoutine(tagged(tag, order));
    run.Step(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(RoutineFixture, ARoutineStartedInsideARoutineRunsAtOnceButWaitsForALaterFrame) {
    std::vector<std::string> steps;
    auto inner = [](std::vector<std::string>& steps) -> Routine {
        steps.push_back("inner begins at " + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        steps.push_back("inner resumes at " + std::to_string(Time::FrameCount()));
    };
    auto outer = [inner](Quiet& owner, std::vector<std::string>& steps) -> Routine {
        co_await NextFrame{};
        owner.StartRoutine(inner(steps));
        steps.push_back("outer goes on");
    };
    owner.StartRoutine(outer(owner, steps));
    run.Step(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner begins at 1", "outer goes on",
                                               "inner resumes at 2"}));
}

TEST_F(RoutineFixture, ARoutineIsNotStartedOnAnInactiveOwner) {
    LogCapture log;
    host.SetActive(false);
    bool ran = false;
    auto routine = [](bool& ran) -> Routine {
        ran = true;
        co_return;
    };
    RoutineHandle h = owner.StartRoutine(routine(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Count(LogLevel::Warning, "'host'"), 1);
}

TEST_F(RoutineFixture, RoutinesWithoutAnOwnerRunUntilTheyEndOrAreStopped) {
    std::vector<int> at;
    RoutineHandle h = StartRoutine(FramesOf(at, 2));
    SceneObject::Destroy(host);  // nothing to do with it
    run.Step(4);
    EXPECT_EQ(at, (std::vector<int>{1, 2}));
    EXPECT_FALSE(h.IsRunning());

    int resumes = 0;
    RoutineHandle loop = StartRoutine(Forever(resumes));
    run.Step(2);
    loop.Stop();
    run.Step(2);
    EXPECT_EQ(resumes, 2);
}

TEST(RoutineRuns, RoutinesLeftWaitingWhenARunStopsAreEndedWithIt) {
    int resumes = 0;
    RoutineHandle h;
    {
        HeadlessRun run;
        h = SceneObject::Create("o").AddComponent<Quiet>().StartRoutine(Forever(resumes));
        StartRoutine(Forever(resumes));
        run.Step();
    }
    EXPECT_FALSE(h.IsRunning());  // no run: nothing runs
    HeadlessRun next;
    next.Step(3);
    EXPECT_EQ(resumes, 2);
}

TEST_F(RoutineFixture, AConditionMayStartRoutinesOrDeactivateItsOwnOwner) {
    // Many routines started from inside a condition move the routine list while it is walked.
    int started = 0;
    std::vector<int> resumed;
    WaitUntil spawning{[&] {
        for (int i = 0; i < 64; ++i, ++started) owner.StartRoutine(FramesOf(resumed, 1));
        return true;
    }};
    auto waitOn = [](auto& until, bool& after) -> Routine {
        co_await until;
        after = true;
    };
    bool afterSpawning = false;
    owner.StartRoutine(waitOn(spawning, afterSpawning));
    run.Step(2);
    EXPECT_TRUE(afterSpawning);
    EXPECT_EQ(started, 64);
    EXPECT_EQ(resumed.size(), 64u);

    // A condition that deactivates its own owner ends its routine without resuming it.
    bool afterDeactivating = false;
    WaitUntil deactivating{[&] {
        host.SetActive(false);
        return true;
    }};
    RoutineHandle h = owner.StartRoutine(waitOn(deactivating, afterDeactivating));
    run.Step(2);
    EXPECT_FALSE(afterDeactivating);
    EXPECT_FALSE(h.IsRunning());
}

TEST(RoutineRuns, AHandleFromAnEarlierRunNeverReachesARoutineOfALaterRun) {
    int resumes = 0;
    RoutineHandle stale;
    {
        HeadlessRun run;
        stale = StartRoutine(Forever(resumes));
    }
    HeadlessRun run;
    RoutineHandle fresh = StartRoutine(Forever(resumes));
    EXPECT_FALSE(stale.IsRunning());
    stale.Stop();  // must not stop the new run's routine
    run.Step(2);
    EXPECT_TRUE(fresh.IsRunning());
    EXPECT_EQ(resumes, 2);
}

// An owning condition awaited by name: the form that g++ 12 handles soundly.
TEST_F(RoutineFixture, ANamedConditionMayOwnWhatItWatches) {
    auto op = std::make_shared<AsyncOperation>();
    bool after = false;
    auto waiting = [](std::shared_ptr<AsyncOperation> watched, bool& done) -> Routine {
        WaitUntil loaded{[watched] { return watched->isDone; }};
        co_await loaded;
        done = true;
    };
    owner.StartRoutine(waiting(op, after));
    run.Step(3);
    EXPECT_FALSE(after);
    op->isDone = true;
    run.Step();
    EXPECT_TRUE(after);
    EXPECT_EQ(op.use_count(), 1);  // the routine's copies are gone, once each
}

TEST_F(RoutineFixture, AnOwnerStillStopsItsRoutinesAfterRoutinesBeforeItHaveEnded) {
    // Routines that end are dropped from the schedule; the owners of those that stay must still
    // be known, so that deactivating or destroying them stops their routines.
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case& c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<int> ended;
        auto& early = SceneObject::Create("early").AddComponent<Quiet>();
        auto& later = SceneObject::Create("later").AddComponent<Quiet>();
        early.StartRoutine(FramesOf(ended, 1));  // first in the schedule, ends in the next frame
        int resumes = 0;
        later.StartRoutine(Forever(resumes));
        run.Step(3);
        ASSERT_EQ(ended.size(), 1u);
        const int before = resumes;
        if (c.destroy) {
            SceneObject::Destroy(later.Owner());
            run.Step();  // removed at the end of this frame
        } else {
            later.Owner().SetActive(false);
        }
        run.Step(3);
        EXPECT_EQ(resumes, before);
    }
}
