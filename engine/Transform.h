#pragma once
// Transform: where a scene object is. Holds the local position, rotation and scale relative to
// the parent; world values are composed through the parent chain when asked for. Euler angles
// set on a transform read back exactly as set (the game compares yaws with exact equality).
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const;  // degrees, each in [0, 360)
    void SetEulerAngles(Vector3 degrees);
    Vector3 LossyScale() const;

    // Local space (relative to the parent; world space for a root).
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 world) { SetPosition(Position() + world); }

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

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    std::optional<Vector3> localEuler_;  // the angles the rotation was last set from, if any
    Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
