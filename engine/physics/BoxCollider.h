#pragma once
// BoxCollider: a box trigger volume with a centre and a size in its object's space. It turns with
// its object (an oriented box in the world). Fields: "center", "size".
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 size = Vector3::One();

    BoxCollider() : Collider(false) {}
    Vector3 LocalExtent() const override { return size; }
};

}  // namespace engine
