#include "engine/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/SceneObject.h"

namespace engine {

namespace {

// The last change mark handed out. Transforms are made and changed on the main thread only.
std::uint64_t gLastMark = 0;

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Transform::Transform(SceneObject& owner)
    : owner_(owner), changeMark_(++gLastMark), turnMark_(changeMark_) {}

std::uint64_t Transform::LastMark() {
    return gLastMark;
}

void Transform::Changed(bool turned) {
    // A transform's own position does not follow its own rotation or scale; its children's
    // position and rotation follow all of it.
    if (turned)
        MarkStale(kStaleTurn, kStalePosition | kStaleTurn);
    else
        MarkStale(kStalePosition, kStalePosition);
}

void Transform::MarkStale(std::uint8_t self, std::uint8_t below) {
    // Where `self` is already stale, the descendants already are too, as `below`.
    if ((stale_ & self) == self) return;
    const bool turns = (self & kStaleTurn) && !(stale_ & kStaleTurn);
    stale_ |= self;
    changeMark_ = ++gLastMark;
    if (turns) turnMark_ = changeMark_;
    for (Transform* child : children_) child->MarkStale(below, below);
}

void Transform::ComposeStale() const {
    // The same arithmetic as composing through the parents afresh: the position through the
    // parents' own TransformPoint, the rotation and scale from the parent's composed ones.
    // The parents are composed first: a fresh transform under a stale parent would miss the
    // parent's next change, which stops marking where it meets staleness.
    if (parent_) parent_->Compose();
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        if (stale_ & kStalePosition) worldPosition_ = parent_->TransformPoint(localPosition_);
        if (stale_ & kStaleTurn) {
            worldRotation_ = (parent_->Rotation() * localRotation_).Normalized();
            worldScale_ = Vector3::Scale(parent_->LossyScale(), localScale_);
        }
    }
    stale_ = 0;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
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

void Transform::SetLocalPosition(Vector3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed(false);
}

void Transform::SetLocalRotation(Quaternion q) {
    const Quaternion n = q.Normalized();
    localEuler_.reset();
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    Changed(true);
}

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Changed(true);
}

Vector3 Transform::LocalEulerAngles() const {
    return localEuler_ ? *localEuler_ : localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vector3 d) {
    const Quaternion q = Quaternion::Euler(d);
    localEuler_ = Vector3{NormalizeAngle(d.x), NormalizeAngle(d.y), NormalizeAngle(d.z)};
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Changed(true);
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
    MarkStale(kStalePosition | kStaleTurn, kStalePosition | kStaleTurn);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    std::optional<Vector3> euler;
    if (worldPositionStays) euler = EulerAngles();
    Vector3 worldScale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkStale(kStalePosition | kStaleTurn, kStalePosition | kStaleTurn);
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
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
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
