/*
 * Only local values are stored; world values are composed by walking up the parent chain on each
 * call, so a parent's change shows in its children at once. World setters convert into the
 * parent's space before storing. The angles a rotation was set from are kept beside the quaternion
 * until another rotation replaces them. SetParent relinks both sides, then brings the owner's
 * active state and scene into line with the new parent.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(parent_ ? (parent_->Rotation().Inverse() * world).Normalized()
                             : world.Normalized());
}

Vector3 Transform::EulerAngles() const {
    // With no rotation above it, an object's world angles are its local ones, exactly as set.
    for (const Transform* p = parent_; p; p = p->parent_)
        if (!p->localRotation_.IsIdentity()) return Rotation().EulerAngles();
    return LocalEulerAngles();
}

void Transform::SetEulerAngles(Vector3 degrees) {
    // The same condition as in EulerAngles: with no rotated ancestor, world angles are local ones
    // and can be stored as given. Otherwise they go through a quaternion and are derived again on
    // reading.
    bool flatAbove = true;
    for (const Transform* p = parent_; p; p = p->parent_)
        if (!p->localRotation_.IsIdentity()) flatAbove = false;
    if (flatAbove) {
        SetLocalEulerAngles(degrees);
    } else {
        SetRotation(Quaternion::Euler(degrees));
    }
}

Vector3 Transform::LossyScale() const {
    // Multiplied axis by axis without regard to rotation, so it is only approximate under a
    // rotated parent with uneven scale.
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    // The remembered angles no longer describe this rotation.
    localEuler_.reset();
}

Vector3 Transform::LocalEulerAngles() const {
    return localEuler_ ? *localEuler_ : localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vector3 d) {
    localRotation_ = Quaternion::Euler(d);
    localEuler_ = Vector3{NormalizeAngle(d.x), NormalizeAngle(d.y), NormalizeAngle(d.z)};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then translate. With scale 2, no rotation and local position (5, 0, 0),
    // the point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint from the outermost parent inwards: in the same example 7 - 5 = 2, then
    // 2 / 2 = 1.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    // A zero scale has no inverse; that axis answers 0 instead of infinity.
    auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    return Vector3::Scale(p, {inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)});
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
    // World values must be read before the links change, since they are composed through the old
    // parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    std::optional<Vector3> euler;
    if (worldPositionStays) euler = EulerAngles();
    Vector3 worldScale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Without worldPositionStays the local values are left alone, so the object takes up the same
    // placement relative to its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        bool flatAbove = true;
        for (const Transform* p = parent_; p; p = p->parent_)
            if (!p->localRotation_.IsIdentity()) flatAbove = false;
        if (flatAbove && euler)
            SetLocalEulerAngles(*euler);
        else
            SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale
        // is 0, the world value is kept.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // A child of an inactive parent is inactive in the hierarchy, and the other way round.
    owner_.RefreshActive(parent_ ? parent_->owner_.ActiveInHierarchy() : true);
    // Children belong to their parent's scene (and survive scene loads with it).
    if (parent_ && parent_->owner_.SceneHandle() != owner_.SceneHandle()) {
        owner_.SetSceneRecursive(parent_->owner_.SceneHandle());
    }
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as its own child.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

}  // namespace engine
