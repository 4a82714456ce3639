#pragma once
// TouchController: a second, per-boat way to steer: press on the boat's own volume and release,
// and the boat sails along its own forward axis, forwards or backwards by the angle of the drag
// (no minimum length). Level content puts it on a boat where it wants it; nothing refers to it.
// Each step writes an information line to the log. A boat that is moving ignores the release.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/Direction.h"

class TouchController : public engine::Component {
  public:
    engine::Vector2 firstTouchPosition;  // viewport coordinates
    engine::Vector2 finalTouchPosition;
    float swipeAngle = 0.0f;
    engine::Ref<BoatMovement> boatMovement;  // on the same object, taken when it starts
    float swipeResist = 1.0f;                // kept for content; this steering has no minimum
    Direction direction = Direction::Horizontal;
    engine::Vector3 _directionMove;

    void CalculateAngle();
    void SetDirectionMove();

    void OnStart() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
};
