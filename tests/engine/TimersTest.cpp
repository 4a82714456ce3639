// One-shot timers and next-frame callbacks, tied to a component's lifetime or to none.
#include "engine/Timers.h"

#include <gtest/gtest.h>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Quiet;
using enginetest::Scripted;

namespace {
// Member order matters: the host can only be created while a run exists, and the owner needs the
// host.
struct TimersFixture : ::testing::Test {
    HeadlessRun run;
    SceneObject& host = SceneObject::Create("host");
    Quiet& owner = host.AddComponent<Quiet>();
    std::vector<int> fired;
    // Records the frame number of each call, so one list shows both how often and when a callback
    // fired.
    std::function<void()> Mark() {
        return [this] { fired.push_back(Time::FrameCount()); };
    }
};
}  // namespace

// At 0.1 s a frame, 0.3 s is reached in frame 3. The steps add up to 2 + 5 + 50 = 57 frames, the
// last 50 with time stopped, so the second timer can first fire in frame 58.
TEST_F(TimersFixture, OnceFiresOnceAfterItsGameTimeAndNeverWhileTimeIsStopped) {
    run.Platform().SetFrameTime(0.1f);
    TimerHandle t = Timers::Once(0.3f, Mark(), &owner);
    EXPECT_TRUE(t.IsActive());
    run.Step(2);
    EXPECT_TRUE(fired.empty());
    run.Step(5);
    EXPECT_EQ(fired, (std::vector<int>{3}));
    EXPECT_FALSE(t.IsActive());

    Time::SetTimeScale(0);
    Timers::Once(0.1f, Mark(), &owner);
    run.Step(50);
    EXPECT_EQ(fired.size(), 1u);
    Time::SetTimeScale(1);
    run.Step();
    EXPECT_EQ(fired, (std::vector<int>{3, 58}));
}

TEST_F(TimersFixture, RealTimeTimersRunWhileGameTimeIsStopped) {
    auto& platform = run.Platform();
    // Uncouples the real clock from the frames, so ten steps pass no real time and only the
    // explicit advance of 2 s makes the timer due, in frame 11.
    platform.SetRealTimeFollowsFrames(false);
    Time::SetTimeScale(0);
    Timers::Once(2.0f, Mark(), &owner, /*realTime=*/true);
    run.Step(10);
    EXPECT_TRUE(fired.empty());
    platform.AdvanceRealTime(2.0);
    run.Step();
    EXPECT_EQ(fired, (std::vector<int>{11}));
}

TEST_F(TimersFixture, NextFrameFiresInTheNextFrameOnly) {
    Timers::NextFrame(Mark(), &owner);
    EXPECT_TRUE(fired.empty());
    // Three frames rather than one, to show that the callback does not repeat.
    run.Step(3);
    EXPECT_EQ(fired, (std::vector<int>{1}));

    // Asked for from an every-frame hook: the frame after.
    auto& s = SceneObject::Create("s").AddComponent<Scripted>();
    // Requested during the update of frame 5, the callback must wait for frame 6 and not run later
    // in the same frame.
    s.onUpdate = [&](Scripted& self) {
        if (Time::FrameCount() == 5) Timers::NextFrame(Mark(), &self);
    };
    run.Step(4);
    EXPECT_EQ(fired, (std::vector<int>{1, 6}));
}

TEST_F(TimersFixture, ATimerIsDroppedWhenItsOwnerGoesOrItIsDisposed) {
    auto& other = SceneObject::Create("other");
    auto& otherOwner = other.AddComponent<Quiet>();
    auto& third = SceneObject::Create("third");
    auto& thirdOwner = third.AddComponent<Quiet>();

    // Three ways to lose a timer, one per owner: the owner is destroyed, its object is
    // deactivated, or the handle is disposed of. Ten frames are well past the 0.05 s, so an empty
    // list means none was merely late.
    Timers::Once(0.05f, Mark(), &owner);
    Timers::NextFrame(Mark(), &otherOwner);
    TimerHandle disposed = Timers::Once(0.05f, Mark(), &thirdOwner);
    SceneObject::Destroy(host);
    other.SetActive(false);
    disposed.Dispose();
    EXPECT_FALSE(disposed.IsActive());
    disposed.Dispose();  // twice is harmless
    run.Step(10);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimersFixture, TimersWithoutAnOwnerOutliveEveryObject) {
    TimerHandle t = Timers::Once(0.05f, Mark());
    SceneObject::Destroy(host);
    run.Step(5);
    // 0.05 s is three frames at 60 a second. The host is gone by then, but this timer was never
    // tied to it.
    EXPECT_EQ(fired, (std::vector<int>{3}));
    EXPECT_FALSE(t.IsActive());
    Timers::Once(0, nullptr);  // no action: nothing to call, nothing fails
    run.Step();
}

TEST(TimerLifetime, SaysWhetherDeactivationDropsATimer) {
    // Timer of 0.25 s (frame 15 at 60 frames a second); the owner's object is switched off in
    // frame 5 and, where the case says so, back on in frame 8, or destroyed in frame 10.
    struct Case {
        const char* name;
        TimerLifetime lifetime;
        bool reactivate;
        bool destroy;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {"until deactivated, switched off", TimerLifetime::UntilDeactivated, false, false, {}},
        {"until deactivated, off and on", TimerLifetime::UntilDeactivated, true, false, {}},
        {"until destroyed, switched off", TimerLifetime::UntilDestroyed, false, false, {15}},
        {"until destroyed, off and on", TimerLifetime::UntilDestroyed, true, false, {15}},
        {"until destroyed, destroyed", TimerLifetime::UntilDestroyed, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A run of its own starts each case at frame 0, so the expected frame 15 holds for every
        // row.
        HeadlessRun own;
        auto& object = SceneObject::Create("despawn");
        auto& component = object.AddComponent<Quiet>();
        std::vector<int> seen;
        TimerHandle t = Timers::Once(
            0.25f, [&] { seen.push_back(Time::FrameCount()); }, &component, false, c.lifetime);
        // The change is made before the step, so it is already in force when that frame runs.
        // Going on to frame 20 would expose a late or repeated firing.
        for (int frame = 1; frame <= 20; ++frame) {
            if (frame == 5) object.SetActive(false);
            if (frame == 8 && c.reactivate) object.SetActive(true);
            if (frame == 10 && c.destroy) SceneObject::Destroy(object);
            Engine::Step();
        }
        EXPECT_EQ(seen, c.fired);
        // The handle ends up inactive either way, whether the timer fired or was dropped.
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TimersFixture, ATimerThatOutlivesDeactivationCanStartOnAnInactiveObject) {
    host.SetActive(false);
    TimerHandle lasting = Timers::Once(0.05f, Mark(), &owner, false, TimerLifetime::UntilDestroyed);
    // With the default lifetime the request is turned down at once on an inactive object, and the
    // handle is inactive from the start.
    TimerHandle routine = Timers::Once(0.05f, Mark(), &owner);  // refused, as a routine is
    EXPECT_TRUE(lasting.IsActive());
    EXPECT_FALSE(routine.IsActive());
    run.Step(5);
    EXPECT_EQ(fired, (std::vector<int>{3}));
    Timers::NextFrame(Mark(), &owner, TimerLifetime::UntilDestroyed).Dispose();
    run.Step(2);
    EXPECT_EQ(fired.size(), 1u);  // disposed of before it fired
}
