#pragma once
// Shapes: colliders placed in the world, and the exact tests between them. Internal to the
// physics; game code asks Collider and Physics.
//
// A box is its world centre, three unit axes and the half extents along them (an oriented box).
// A box whose axes lie along the world axes (a turn by a multiple of 90 degrees, within float
// noise) is snapped to them and flagged `aligned`, so its bounds are exact and two such boxes are
// tested as plain intervals. Scale: the object's lossy scale (the product of the scales up the
// chain) stretches the box along its own axes; the skew that a non-uniform parent scale would give
// a turned child is not modelled. A sphere's radius is scaled by the largest scale component.
//
// Every test counts touching as overlapping (closed intervals), so two boxes sharing a face
// overlap, as do a box and a ray that grazes it.
#include <cstdint>

#include "engine/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Transform;

// A world placement: position, rotation and lossy scale, composed up the parent chain.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    static Pose Of(const Transform& t);
    bool operator==(const Pose&) const = default;
    Vector3 Apply(Vector3 local) const {
        return position + rotation * Vector3::Scale(scale, local);
    }
};

struct WorldShape {
    enum class Kind : std::uint8_t { Box, Sphere };
    Kind kind = Kind::Box;
    bool aligned = true;  // a box whose axes are the world axes (its bounds are the box)
    Vector3 center;
    Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 half;  // box: half extents along axis[0..2]
    float radius = 0;
    Vector3 lo, hi;  // the world bounds

    static WorldShape MakeBox(const Pose& pose, Vector3 localCenter, Vector3 localSize);
    static WorldShape MakeSphere(const Pose& pose, Vector3 localCenter, float localRadius);

    Bounds GetBounds() const { return Bounds::FromMinMax(lo, hi); }
    bool SameAs(const WorldShape& o) const;
    // The point of the shape nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
};

bool BoundsOverlap(const WorldShape& a, const WorldShape& b);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// A ray against a shape: the entry distance along the unit direction, and the surface normal
// there. A ray that starts inside the shape does not hit it.
bool RayShape(Vector3 origin, Vector3 direction, float maxDistance, const WorldShape& s,
              float& distance, Vector3& normal);

}  // namespace engine
