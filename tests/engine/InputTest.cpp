// Pointer events from the platform become this frame's touches with phases, read by components in
// their every-frame hooks. A press and release inside one frame still shows its beginning first.
#include "engine/Input.h"

#include <gtest/gtest.h>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"

using namespace engine;
using enginetest::Scripted;

namespace {

struct InputFixture : ::testing::Test {
    HeadlessRun run;
    HeadlessPlatform& platform = run.Platform();
    // What an every-frame hook saw, frame by frame.
    std::vector<std::vector<Touch>> seen;
    InputFixture() {
        SceneObject::Create("reader").AddComponent<Scripted>().onUpdate = [this](Scripted&) {
            seen.push_back(Input::Touches());
        };
    }
    const Touch& Only() {
        EXPECT_EQ(Input::TouchCount(), 1);
        return Input::Touches().at(0);
    }
};

}  // namespace

TEST_F(InputFixture, APressBecomesATouchThatBeginsMovesRestsAndEnds) {
    run.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    platform.PointerDown({100, 200});
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().position, Vector2(100, 200));
    EXPECT_EQ(Only().deltaPosition, Vector2(0, 0));
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    platform.PointerMove({130, 260});
    platform.PointerMove({150, 300});
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().position, Vector2(150, 300));
    EXPECT_EQ(Only().deltaPosition, Vector2(50, 100));  // the whole frame's movement
    EXPECT_EQ(Input::PointerPosition(), Vector2(150, 300));
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    EXPECT_EQ(Only().deltaPosition, Vector2(0, 0));
    platform.PointerUp({160, 300});
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, Vector2(160, 300));
    run.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::PointerPosition(), Vector2(160, 300));  // the last place the pointer was

    // The every-frame hooks saw the same touches in the same frames.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[0].empty());
    EXPECT_EQ(seen[1].at(0).phase, TouchPhase::Began);
    EXPECT_EQ(seen[3].at(0).phase, TouchPhase::Moved);
    EXPECT_EQ(seen[5].at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(seen[6].empty());
}

TEST_F(InputFixture, APressAndReleaseInsideOneFrameShowsItsBeginningThenItsEnd) {
    platform.PointerDown({100, 100});
    platform.PointerUp({100, 100});
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    run.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, ASwipeInsideOneFrameBeginsWhereThePressWasAndEndsWhereItWasReleased) {
    // A fast swipe: the board takes the boat under the beginning and the swipe from the end.
    platform.PointerDown({100, 100});
    platform.PointerMove({300, 100});
    platform.PointerUp({500, 100});
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().position, Vector2(100, 100));
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, Vector2(500, 100));
    EXPECT_EQ(Only().deltaPosition, Vector2(400, 0));
    run.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, SeveralPointersAreSeveralTouchesInTheOrderTheyBegan) {
    platform.PointerDown({10, 10}, 7);
    platform.PointerDown({20, 20}, 3);
    run.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_EQ(Input::PointerPosition(), Vector2(10, 10));  // the first touch
    EXPECT_THROW(Input::GetTouch(2), IndexOutOfRangeException);
    EXPECT_THROW(Input::GetTouch(-1), IndexOutOfRangeException);

    platform.PointerMove({25, 25}, 3);
    platform.PushEvent(PlatformEvent::Pointer(PlatformEvent::Type::PointerCancel, {10, 10}, 7));
    run.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    run.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputFixture, EventsForPointersThatAreNotDownAreIgnored) {
    platform.PointerMove({50, 50});
    platform.PointerUp({60, 60});
    run.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::PointerPosition(), Vector2(60, 60));  // the pointer still moved
    platform.PointerDown({1, 1});
    run.Step();
    platform.PointerDown({2, 2});  // already down: no second touch
    run.Step();
    EXPECT_EQ(Only().position, Vector2(1, 1));
}

TEST_F(InputFixture, APressRightAfterAReleaseInTheSameFrameBeginsANewTouchNextFrame) {
    platform.PointerDown({10, 10});
    run.Step();
    platform.PointerUp({10, 10});
    platform.PointerDown({40, 40});  // a quick second tap
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    run.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().position, Vector2(40, 40));
}
