#pragma once
// Ray: an origin and a unit direction in world space, and what a ray cast hit.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Collider;

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();  // unit length (the constructor normalises)
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Ref<Collider> collider;  // the volume hit
    Vector3 point;           // where the ray entered it
    Vector3 normal;          // the surface normal there
    float distance = 0;      // from the ray's origin, world units
};

// Layer masks: bit n stands for layer n (0 to 31).
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

}  // namespace engine
