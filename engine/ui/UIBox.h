#pragma once
// UIBox: a filled rounded rectangle drawn over its object's UIRect (a panel's background, a
// window's card, a bar). Drawn before the object's button and text and before its children.
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

class UIBox : public Component {
  public:
    Color color = {1, 1, 1, 1};
    Color outline = {0, 0, 0, 0};  // alpha 0: none
    float outlineWidth = 0;        // reference pixels
    float radius = 0;              // corner radius, reference pixels
};

}  // namespace engine
