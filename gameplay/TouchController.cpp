/*
 * Steers the boat on its own object by pointer press and release. The press stores a start point,
 * the release stores the end point and runs CalculateAngle, which passes straight on to
 * SetDirectionMove. The positions and the angle are kept in fields between these calls, so the
 * order matters.
 */
#include "gameplay/TouchController.h"

#include <cmath>

#include "engine/Buoyancy.h"
#include "engine/Camera.h"
#include "engine/Errors.h"
#include "engine/Input.h"
#include "engine/Logger.h"

HARBOUR_COMPONENT(TouchController) {
    r.Field("swipeResist", &TouchController::swipeResist);
    r.Field("direction", &TouchController::direction);
}

namespace {
engine::Vector2 PointerViewport() {
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector3 v = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
        return {v.x, v.y};
    }
    return pointer;
}
}  // namespace

void TouchController::OnStart() {
    boatMovement = GetComponent<BoatMovement>();
}

void TouchController::OnPointerDown() {
    BoatMovement* boat = boatMovement.Get();
    if (!boat || !boat->isMove) firstTouchPosition = PointerViewport();
    engine::Logger::Info("firstTouchPosition" + firstTouchPosition.ToString());
}

void TouchController::OnPointerUp() {
    BoatMovement* boat = boatMovement.Get();
    if (!boat || boat->isMove || boat->canMoveToPath) return;
    finalTouchPosition = PointerViewport();
    engine::Logger::Info("finalTouchPosition" + finalTouchPosition.ToString());
    CalculateAngle();
}

void TouchController::CalculateAngle() {
    const float dy = finalTouchPosition.y - firstTouchPosition.y;
    const float dx = finalTouchPosition.x - firstTouchPosition.x;
    // Degrees from -180 to 180: a drag from (0.5, 0.5) to (0.4, 0.6) gives 135. A press without
    // any drag gives 0, which still moves the boat.
    swipeAngle = std::atan2(dy, dx) * 180.0f / engine::kPi;
    engine::Logger::Info(std::to_string(swipeAngle));
    SetDirectionMove();
}

// Reads this component's own direction and this object's forward axis, not the boat's heading
// class or the board's axes as LevelManager does. At 135 degrees Vertical sails forward and
// Horizontal backward; at 0 it is the reverse.
void TouchController::SetDirectionMove() {
    BoatMovement* boat = boatMovement.Get();
    if (!boat) return;
    const engine::Vector3 forward = GetTransform().Forward().Normalized();
    bool inside;
    switch (direction) {
        case Direction::Vertical:
            inside = swipeAngle > 0.0f && swipeAngle < 180.0f;
            break;
        case Direction::Horizontal:
            inside = swipeAngle > -90.0f && swipeAngle < 90.0f;
            break;
        default:
            // Thrown before the boat is touched, so it stays at rest with its buoyancy on.
            throw engine::ArgumentOutOfRangeException(
                "TouchController: direction is Horizontal (0) or Vertical (1), not " +
                std::to_string(static_cast<int>(direction)));
    }
    _directionMove = inside ? forward : -forward;
    boat->directionMove = _directionMove;
    boat->isMove = true;
    if (engine::Buoyancy* b = boat->buoyancy.Get()) b->SetEnabled(false);
}
