// Tweens move an object's position over game time in real frames: they land exactly, follow the
// time scale, replace each other on one object and end with their object.
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Scripted;

namespace {

struct TweenFixture : ::testing::Test {
    HeadlessRun run;  // 60 frames a second
    SceneObject& boat = SceneObject::Create("boat");
    Vector3 Where() const { return boat.GetTransform().Position(); }
};

}  // namespace

TEST_F(TweenFixture, AMoveLandsExactlyOnItsTargetAfterItsDurationAndNotBefore) {
    boat.GetTransform().SetPosition({2, 0, 3});
    int completions = 0;
    Tween::Move(boat, {1.25f, 0, 3}, 0.2f, Ease::OutQuad, [&] { ++completions; });
    float last = 2;
    for (int frame = 1; frame <= 11; ++frame) {
        run.Step();
        SCOPED_TRACE(frame);
        EXPECT_LT(Where().x, last);  // always on its way
        EXPECT_GT(Where().x, 1.25f);
        last = Where().x;
    }
    EXPECT_TRUE(Tween::IsTweening(boat));
    EXPECT_EQ(completions, 0);
    run.Step();  // 12 frames of 1/60 s: 0.2 s
    EXPECT_EQ(Where(), Vector3(1.25f, 0, 3));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tween::IsTweening(boat));
    run.Step(3);
    EXPECT_EQ(Where(), Vector3(1.25f, 0, 3));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, PositionsAreNotSnappedToWholeUnits) {
    Tween::Move(boat, {0, 0, -1}, 0.2f, Ease::Linear);
    run.Step(6);  // half way
    EXPECT_NEAR(Where().z, -0.5f, 1e-5);
}

TEST_F(TweenFixture, EasesGoFromStartToEndAndShapeTheWayBetween) {
    struct Case {
        Ease ease;
        float atQuarter, atHalf;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(Tween::Evaluate(c.ease, 0), 0);
        EXPECT_EQ(Tween::Evaluate(c.ease, 1), 1);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.25f), c.atQuarter, 1e-6);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5f), c.atHalf, 1e-6);
        EXPECT_EQ(Tween::Evaluate(c.ease, 2), 1);  // clamped
    }
}

TEST_F(TweenFixture, TweensRunOnGameTime) {
    Time::SetTimeScale(0);
    Tween::Move(boat, {6, 0, 0}, 0.5f, Ease::Linear);
    run.Step(30);
    EXPECT_EQ(Where(), Vector3(0, 0, 0));  // held
    Time::SetTimeScale(0.5f);
    run.Step(30);  // a quarter of a second of game time
    EXPECT_NEAR(Where().x, 3, 1e-4);
    run.Step(30);
    EXPECT_EQ(Where(), Vector3(6, 0, 0));
}

TEST_F(TweenFixture, ANewTweenOnTheSameObjectReplacesTheOldOne) {
    int firstDone = 0, secondDone = 0;
    Tween::Move(boat, {10, 0, 0}, 1.0f, Ease::Linear, [&] { ++firstDone; });
    run.Step(6);  // a tenth of the way
    Vector3 there = Where();
    EXPECT_NEAR(there.x, 1, 1e-4);
    Tween::Move(boat, {there.x, 0, 4}, 0.1f, Ease::Linear, [&] { ++secondDone; });
    EXPECT_EQ(Tween::RunningCount(), 1);
    run.Step(3);
    EXPECT_NEAR(Where().x, there.x, 1e-5);  // no longer heading for x = 10
    EXPECT_NEAR(Where().z, 2, 1e-4);        // from where it was, not from where the first began
    run.Step(60);
    EXPECT_EQ(Where(), Vector3(there.x, 0, 4));
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);

    // Tweens on other objects are their own.
    SceneObject& other = SceneObject::Create("other");
    Tween::Move(other, {0, 0, 1}, 0.1f);
    Tween::Move(boat, {0, 0, 0}, 0.1f);
    EXPECT_EQ(Tween::RunningCount(), 2);
    run.Step(6);
    EXPECT_EQ(other.GetTransform().Position(), Vector3(0, 0, 1));
    EXPECT_EQ(Where(), Vector3(0, 0, 0));
}

TEST_F(TweenFixture, ATweenEndsWithItsObjectWithoutCompleting) {
    int done = 0;
    Tween::Move(boat, {5, 0, 0}, 0.1f, Ease::Linear, [&] { ++done; });
    run.Step(2);
    SceneObject::Destroy(boat);
    EXPECT_EQ(Tween::RunningCount(), 0);
    run.Step(10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenFixture, KillStopsWhereItIsOrLandsAndCompletes) {
    int done = 0;
    Tween::Move(boat, {5, 0, 0}, 1, Ease::Linear, [&] { ++done; });
    run.Step(12);
    Tween::Kill(boat);
    Vector3 stopped = Where();
    run.Step(60);
    EXPECT_EQ(Where(), stopped);
    EXPECT_EQ(done, 0);
    Tween::Move(boat, {0, 0, 7}, 1, Ease::Linear, [&] { ++done; });
    Tween::Kill(boat, true);
    EXPECT_EQ(Where(), Vector3(0, 0, 7));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, AMoveMadeInAFramesUpdateTakesThatFrameAndCanChainAnother) {
    // The push back of a boat: made from an every-frame hook, one unit back over 0.2 s, then a
    // second move started from the first one's completion.
    bool started = false;
    boat.AddComponent<Scripted>().onUpdate = [&](Scripted&) {
        if (started) return;
        started = true;
        Tween::Move(boat, {-1, 0, 0}, 0.2f, Ease::OutQuad, [&] {
            Tween::Move(boat, {-1, 0, 2}, 0.1f);
        });
    };
    run.Step();
    EXPECT_LT(Where().x, 0);  // moved in the frame it was made
    run.Step(11);
    EXPECT_EQ(Where(), Vector3(-1, 0, 0));
    EXPECT_TRUE(Tween::IsTweening(boat));  // the chained one
    run.Step(6);
    EXPECT_EQ(Where(), Vector3(-1, 0, 2));
}

TEST_F(TweenFixture, AZeroDurationLandsOnTheNextAdvanceAndANegativeOneIsRefused) {
    Tween::Move(boat, {3, 3, 3}, 0);
    EXPECT_EQ(Where(), Vector3(0, 0, 0));
    run.Step();
    EXPECT_EQ(Where(), Vector3(3, 3, 3));
    EXPECT_THROW(Tween::Move(boat, {1, 1, 1}, -0.5f), ArgumentOutOfRangeException);
}

TEST_F(TweenFixture, ATweenMovesAChildToAWorldTarget) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    boat.GetTransform().SetParent(&parent.GetTransform());
    Tween::Move(boat, {10, 0, 5}, 0.1f);
    run.Step(6);
    Vector3 p = Where();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
}
