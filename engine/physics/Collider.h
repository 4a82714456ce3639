#pragma once
// Collider: a trigger volume on a scene object, the base of BoxCollider and SphereCollider.
//
// A collider takes part in the physics while it is enabled on an active object: it joins at the
// next physics step after it is switched on (so one made during a trigger notice joins the next
// step) and leaves at once when it is switched off, its object is deactivated or it is destroyed.
// Leaving ends its contacts silently: no exit notice goes to either side. Switched on again while
// it overlaps something, it reports an enter. Its tag and layer are its object's.
//
// The body it belongs to is the nearest PhysicsBody on its object or above it (see
// PhysicsBody.h); volumes of one body never report each other.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Ray.h"

namespace engine {

class PhysicsBody;
struct WorldShape;
struct Pose;
struct RaycastHit;

class Collider : public Component {
  public:
    // The volume's centre in its object's space (scaled, turned and moved with the object).
    Vector3 center;

    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    int Layer() const;

    // The world box that encloses the volume where its object is now.
    Bounds GetBounds() const;
    // The point of GetBounds() nearest to `point` (the point itself when inside).
    Vector3 ClosestPointOnBounds(Vector3 point) const;
    // The point of the volume itself nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const;
    // This volume alone against a ray; a ray that starts inside it does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The body this volume belongs to, or null.
    PhysicsBody* AttachedBody() const;

    // The volume in the world for a placement, and where its object is now.
    WorldShape ShapeAt(const Pose& pose) const;
    WorldShape CurrentShape() const;
    // The volume's own extent: a box's size, or a sphere's radius in every component.
    virtual Vector3 LocalExtent() const = 0;
    bool IsSphere() const { return sphere_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Collider(bool sphere) : sphere_(sphere) {}

  private:
    friend class PhysicsWorld;
    int proxy_ = -1;  // the physics world's entry while switched on
    bool sphere_ = false;
};

}  // namespace engine
