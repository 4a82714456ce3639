/*
 * Answers geometric queries about a collider and ties it to the physics world. Each shape query
 * builds the world shape afresh from the object's current transform, so results follow a moved
 * object without waiting for a step. Enabling and disabling register and unregister the collider
 * with the world.
 */
#include "engine/physics/Collider.h"

#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

const std::string& Collider::Tag() const {
    return Owner().Tag();
}

bool Collider::CompareTag(std::string_view tag) const {
    return Owner().CompareTag(tag);
}

int Collider::Layer() const {
    return Owner().Layer();
}

WorldShape Collider::ShapeAt(const Pose& pose) const {
    // A sphere's extent carries the radius in every component, so x alone is enough.
    return sphere_ ? WorldShape::MakeSphere(pose, center, LocalExtent().x)
                   : WorldShape::MakeBox(pose, center, LocalExtent());
}

WorldShape Collider::CurrentShape() const {
    return ShapeAt(Pose::Of(GetTransform()));
}

Bounds Collider::GetBounds() const {
    return CurrentShape().GetBounds();
}

Vector3 Collider::ClosestPointOnBounds(Vector3 point) const {
    return GetBounds().ClosestPoint(point);
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    return CurrentShape().ClosestPoint(point);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float distance = 0;
    Vector3 normal;
    // A miss returns before hit is written, so the caller's earlier contents remain.
    if (!RayShape(ray.origin, ray.direction, maxDistance, CurrentShape(), distance, normal))
        return false;
    // The hit refers to a mutable collider, while this query is const.
    hit.collider.Reset(const_cast<Collider*>(this));
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    return true;
}

PhysicsBody* Collider::AttachedBody() const {
    return PhysicsWorld::FindBody(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Collider::OnDisable() {
    // Current may be null, and then there is nothing to leave.
    if (auto* w = PhysicsWorld::Current()) w->Unregister(*this);
}

HARBOUR_COMPONENT(BoxCollider) {
    r.Field("center", &BoxCollider::center);
    r.Field("size", &BoxCollider::size);
}

HARBOUR_COMPONENT(SphereCollider) {
    r.Field("center", &SphereCollider::center);
    r.Field("radius", &SphereCollider::radius);
}

}  // namespace engine
