#pragma once
// Transform: where a scene object is. Holds the local position, rotation and scale relative to
// the parent; world values are composed through the parent chain. Euler angles set on a
// transform read back exactly as set (the game compares yaws with exact equality).
//
// World values are kept once composed: a read composes them only when the transform or one of
// its ancestors has changed since the last read, with the same arithmetic as composing them
// afresh, so a cached value is bit for bit the one a fresh walk up the parents gives. A change
// marks the transform and every descendant stale (a stale transform's descendants are all stale,
// so marking stops where it meets one) and moves on their change marks, which a reader that
// keeps something derived from the placement (a renderer's items) compares with the mark it
// saw, instead of comparing the values.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }

    // World space.
    Vector3 Position() const {
        if (stale_ & kStalePosition) ComposeStale();
        return worldPosition_;
    }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const {
        if (stale_ & kStaleTurn) ComposeStale();
        return worldRotation_;
    }
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const;  // degrees, each in [0, 360)
    void SetEulerAngles(Vector3 degrees);
    Vector3 LossyScale() const {
        if (stale_ & kStaleTurn) ComposeStale();
        return worldScale_;
    }

    // Local space (relative to the parent; world space for a root).
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 world) { SetPosition(Position() + world); }

    // Change marks: numbers that move on (never back, never to a number another change had)
    // whenever the world placement may have changed: ChangeMark for any of position, rotation
    // and scale, TurnMark for rotation and scale alone (a parent that only moves leaves it).
    // A change moves the marks of the transforms whose kept values it makes stale, so a reader
    // that keeps a mark reads the world values it depends on (or calls Compose) when it takes it.
    std::uint64_t ChangeMark() const { return changeMark_; }
    std::uint64_t TurnMark() const { return turnMark_; }
    // The newest mark handed out to any transform: while it stays, no transform has changed (or
    // been made).
    static std::uint64_t LastMark();
    // Composes whatever world values are stale, as reading them would.
    void Compose() const {
        if (stale_) ComposeStale();
    }

    // Hierarchy. With worldPositionStays the object keeps its world placement.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    std::size_t ChildCount() const { return children_.size(); }
    Transform& GetChild(std::size_t i) const { return *children_.at(i); }
    const std::vector<Transform*>& Children() const { return children_; }
    bool IsChildOf(const Transform& other) const;

  private:
    friend class SceneObject;
    friend class World;
    void DetachFromParent();
    // The world placement of this transform and its descendants may have changed (`turned`:
    // their rotation or scale too).
    void Changed(bool turned);
    // Marks `self` stale here and `below` in every descendant, moving their change marks on.
    void MarkStale(std::uint8_t self, std::uint8_t below);
    // Composes the stale world values from the parent's.
    void ComposeStale() const;

    static constexpr std::uint8_t kStalePosition = 1;
    static constexpr std::uint8_t kStaleTurn = 2;  // rotation and scale

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    std::optional<Vector3> localEuler_;  // the angles the rotation was last set from, if any
    Vector3 localScale_ = Vector3::One();
    // The world placement as last composed, and which parts of it are stale.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable std::uint8_t stale_ = 0;
    std::uint64_t changeMark_;
    std::uint64_t turnMark_;
};

}  // namespace engine
