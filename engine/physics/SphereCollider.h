#pragma once
// SphereCollider: a ball trigger volume with a centre in its object's space and a radius, scaled
// by the largest component of its object's scale. Fields: "center", "radius".
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    SphereCollider() : Collider(true) {}
    Vector3 LocalExtent() const override { return {radius, radius, radius}; }
};

}  // namespace engine
