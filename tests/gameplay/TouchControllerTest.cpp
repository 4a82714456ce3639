// The per-boat steering: a press on the boat's own volume and its release steer the boat along
// its own forward axis, through the engine's pointer hooks.
#include <gtest/gtest.h>

#include "engine/Buoyancy.h"
#include "engine/Logger.h"
#include "engine/PointerHooks.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/TouchController.h"
#include "tests/gameplay/BoardFixture.h"

using namespace engine;
using boardtest::BoardTest;

namespace {

class TouchControllerTest : public BoardTest {
  protected:
    TouchControllerTest() {
        auto& camera = SceneObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.GetTransform().SetPosition({0, 20, 0});
        camera.GetTransform().SetEulerAngles({90, 270, 0});  // +Z right, -X up on the screen
        camera.AddComponent<Camera>().orthographicSize = 10;
        boat = &SceneObject::Create("steered");
        boat->GetTransform().SetEulerAngles({0, 90, 0});  // its forward is world +X
        // This volume is what a press has to hit. Its long side follows the boat's forward axis,
        // so it lies along world X.
        boat->AddComponent<BoxCollider>().size = {1, 1, 2};
        movement = &boat->AddComponent<BoatMovement>();
        bob = &boat->AddComponent<Buoyancy>();
        controller = &boat->AddComponent<TouchController>();
        run.Step();
    }
    // The scene owns these objects. The pointers hold only while no test destroys the boat or its
    // components.
    SceneObject* boat = nullptr;
    BoatMovement* movement = nullptr;
    Buoyancy* bob = nullptr;
    TouchController* controller = nullptr;
};

}  // namespace

TEST_F(TouchControllerTest, TheReleaseSteersAlongTheBoatsOwnAxisByTheAngleWindow) {
    struct Case {
        Direction direction;
        Vector2 drag;  // viewport
        float angle;
        float along;  // multiple of the boat's forward axis
    };
    // Vertical sails forward at 90 and backward at 0, 180 and -90, while Horizontal sails forward
    // at 0 and 5.71 and backward at 90 and 180. The last drag, 0.01 by 0.001, has the angle
    // atan2(0.001, 0.01) = 5.71 and still steers, so even a drag this short counts here.
    const Case cases[] = {
        {Direction::Vertical, {0, 0.1f}, 90, 1},
        {Direction::Vertical, {0, -0.1f}, -90, -1},
        {Direction::Vertical, {0.1f, 0}, 0, -1},
        {Direction::Vertical, {-0.1f, 0}, 180, -1},
        {Direction::Horizontal, {0.1f, 0}, 0, 1},
        {Direction::Horizontal, {-0.1f, 0}, 180, -1},
        {Direction::Horizontal, {0, 0.1f}, 90, -1},
        {Direction::Horizontal, {0.01f, 0.001f}, 5.71f, 1},
    };
    const Vector3 forward = boat->GetTransform().Forward();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.direction) << " " << c.angle);
        // A sailing boat keeps its direction, so each row has to start with the boat at rest and
        // bobbing.
        movement->isMove = false;
        bob->SetEnabled(true);
        controller->direction = c.direction;
        // A new capture for each row starts the counts again, so exactly one message is expected
        // for the press and one for the release.
        LogCapture log;
        // The boat may have sailed during earlier rows, so the press is aimed at where it is now.
        Swipe(boat->GetTransform().Position(), c.drag);
        EXPECT_NEAR(controller->swipeAngle, c.angle, 0.05f);
        EXPECT_TRUE(movement->isMove);
        // Forward is world +X here, so a factor of -1 means the boat must head for (-1, 0, 0).
        EXPECT_LT(Vector3::Distance(movement->directionMove, forward * c.along), 1e-4f);
        EXPECT_EQ(controller->_directionMove, movement->directionMove);
        EXPECT_FALSE(bob->Enabled());
        EXPECT_EQ(log.Count(LogLevel::Info, "firstTouchPosition"), 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "finalTouchPosition"), 1);
    }
    controller->direction = static_cast<Direction>(5);
    movement->isMove = false;
    EXPECT_THROW(controller->SetDirectionMove(), ArgumentOutOfRangeException);
}

TEST_F(TouchControllerTest, ASailingBoatKeepsItsDirectionAndItsFirstTouch) {
    controller->direction = Direction::Horizontal;
    Swipe(boat->GetTransform().Position(), {0.1f, 0});
    ASSERT_TRUE(movement->isMove);
    const Vector3 sailing = movement->directionMove;
    const Vector2 first = controller->firstTouchPosition;
    // This press begins half a unit to the right on the screen and drags the other way. Had it
    // been taken, both the first touch and the direction would differ from the values saved above.
    Swipe(boat->GetTransform().Position() + Vector3(0, 0, 0.5f), {-0.1f, 0});
    EXPECT_EQ(movement->directionMove, sailing);
    EXPECT_EQ(controller->firstTouchPosition, first);
}

// The pointer hooks cast a touch into the scene only for a live, enabled TouchController: the
// harbour's own levels carry none, so their touches cost no cast (the board's selection makes its
// own).
TEST_F(TouchControllerTest, TouchesAreCastForPressesOnlyWhileAControllerListens) {
    const Vector3 on = boat->GetTransform().Position();
    const int start = PointerHooks::CastCount();
    Swipe(on, {0, 0});
    EXPECT_EQ(PointerHooks::CastCount(), start + 1);
    controller->SetEnabled(false);
    Swipe(on, {0, 0});
    EXPECT_EQ(PointerHooks::CastCount(), start + 1);
    controller->SetEnabled(true);
    Swipe(on, {0, 0});
    EXPECT_EQ(PointerHooks::CastCount(), start + 2);
    SceneObject::Destroy(*controller);
    run.Step();
    Swipe(on, {0, 0});
    EXPECT_EQ(PointerHooks::CastCount(), start + 2);
}

TEST_F(BoardTest, AHarbourWithoutTouchControllersCastsNoTouchForPresses) {
    Load();
    BoatMovement& c = Boat("Boat C");
    SwipeBoat("Boat C", kLeft);
    EXPECT_TRUE(c.isMove);  // the board selected and steered it with its own cast
    EXPECT_EQ(PointerHooks::CastCount(), 0);
}
