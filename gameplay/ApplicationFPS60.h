#pragma once
// ApplicationFPS60: asks the engine for 60 frames per second as soon as it is created.
#include "engine/Component.h"

class ApplicationFPS60 : public engine::Component {
  public:
    void OnCreate() override;
};
