#pragma once
// CameraResolution: keeps the main camera's orthographic view fitted when the screen's aspect
// differs from the one seen when the scene started. With maintainWidth the visible width stays as
// at start and the view's height follows the aspect; without it the size stays and the view
// shifts sideways. The adapted coordinate is replaced, not offset: with the aspect unchanged it
// becomes 0.
//
// The harbour is seen from above, so "vertical" is the camera's height over the water: level
// content keeps the water far enough below the camera's rig that the shift never reaches it.
#include "engine/Component.h"
#include "engine/Math.h"

class CameraResolution : public engine::Component {
  public:
    bool maintainWidth = true;
    int adaptPosition = 0;
    float defaultWeidth = 0;  // half the visible width at start, world units
    float defaultHeight = 0;  // orthographic size at start
    engine::Vector3 CameraPos;

    void OnStart() override;
    void OnUpdate() override;
};
