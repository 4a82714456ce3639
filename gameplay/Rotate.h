#pragma once
// Rotate: turns its object about the vertical axis at 100 degrees per second of game time,
// keeping the tilt it started with.
#include "engine/Component.h"
#include "engine/Math.h"

class Rotate : public engine::Component {
  public:
    static constexpr float kDegreesPerSecond = 100.0f;

    engine::Vector3 angle;  // Euler angles in degrees, taken from the object when it starts

    void OnStart() override;
    void OnUpdate() override;
};
