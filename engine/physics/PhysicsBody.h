#pragma once
// PhysicsBody: marks an object as one body. Every collider on that object and below it (down to
// the next PhysicsBody) belongs to it, and volumes of one body never report each other: a boat's
// hull volume on its root and its exit sensor on a child object do not see each other when the
// boat's root carries a PhysicsBody. A collider with no body above it is a body of its own.
//
// The body of a collider is looked up when the collider is switched on, and again for every
// collider when a body is switched on or off; moving a switched-on collider under another body
// takes effect the next time one of those happens. No fields: a body adds no motion.
#include "engine/Component.h"

namespace engine {

class PhysicsBody : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
