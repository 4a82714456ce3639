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
struct TimersFixture : ::testing::Test {
    HeadlessRun run;
    SceneObject& host = SceneObject::Create("host");
    Quiet& owner = host.AddComponent<Quiet>();
    std::vector<int> fired;
    std::function<void()> Mark() {
        return [this] { fired.push_back(Time::FrameCount()); };
    }
};
}  // namespace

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
    run.Step(3);
    EXPECT_EQ(fired, (std::vector<int>{1}));

    // Asked for from an every-frame hook: the frame after.
    auto& s = SceneObject::Create("s").AddComponent<Scripted>();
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
    EXPECT_EQ(fired, (std::vector<int>{3}));
    EXPECT_FALSE(t.IsActive());
    Timers::Once(0, nullptr);  // no action: nothing to call, nothing fails
    run.Step();
}
