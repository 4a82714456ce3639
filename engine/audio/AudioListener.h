#pragma once
// AudioListener: where positional sound is heard from (usually on the camera). The mixer uses the
// first enabled listener on an active object, in the order they were enabled.
#include "engine/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    void OnEnable() override;
};

}  // namespace engine
