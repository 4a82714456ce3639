#pragma once
// SceneObject: a named object in a scene, with a tag, a layer, its own active flag, a transform
// and its components. A scene owns its objects and an object owns its components. Destroy is
// deferred to the end of the frame; until then the object still answers, and Refs to it stay set.
// Objects marked with DontDestroyOnLoad survive scene loads.
//
// Searches (Find, FindObjectOfType, FindObjectsOfType) walk the live objects in creation order,
// and each object's components in the order they were added, so every run is deterministic.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
  public:
    ~SceneObject() override;

    // A new empty object, active, in the active scene (or in the scene being loaded).
    static SceneObject& Create(std::string name = "GameObject");
    // A copy of `original` with all its children and components and their settings.
    static SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    static SceneObject& Instantiate(const SceneObject& original, Vector3 position,
                                    Quaternion rotation, Transform* parent = nullptr);
    // Ends the object (with its children) or the component at the end of this frame.
    static void Destroy(SceneObject& object);
    static void Destroy(Component& component);
    // The object's whole hierarchy (from its root) survives scene loads.
    static void DontDestroyOnLoad(SceneObject& object);

    // The first live object with this name that is active in the hierarchy.
    static SceneObject* Find(std::string_view name);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // FindObjectOfType for a service looked up every frame, remembering a miss in `missedAt`
    // (0: none yet): asked again while no object has gained a component or become active since,
    // it answers none without walking the objects.
    template <class T>
    static T* FindObjectOfTypeUnlessMissed(std::uint64_t& missedAt);
    // Moves on whenever an object gains a component or becomes active in the hierarchy: what a
    // search found missing may be there since. Never 0.
    static std::uint64_t SearchEpoch();
    static std::vector<SceneObject*> AllObjects();  // live objects in creation order

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    template <class T>
    T& AddComponent();
    // Adds a registered component type by name; null for an unknown name.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Scene& GetScene() const;
    int SceneHandle() const { return scene_; }
    bool SurvivesSceneLoads() const;
    bool IsDestroying() const { return destroying_; }

  private:
    friend class Engine;
    friend class World;
    friend class Transform;
    friend Component* detail::AddComponentErased(SceneObject&, std::unique_ptr<Component>, bool,
                                                 bool);
    explicit SceneObject(std::string name, int scene);
    void RefreshActive(bool parentActive);
    void SetSceneRecursive(int scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dead_ = false;  // destroyed; removed from the world at the end of the flush
    int scene_ = 0;
    std::uint32_t order_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---------------------------------------------------------------- templates

template <class T>
T& SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto* c = detail::AddComponentErased(*this, std::make_unique<T>(), kOverridesUpdate<T>,
                                         kOverridesLateUpdate<T>);
    if constexpr (kHandlesPresses<T>) detail::NotePressHandler(*c);
    return *static_cast<T*>(c);
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.Children())
        if (auto* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (auto* c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* SceneObject::FindObjectOfType(bool includeInactive) {
    for (auto* o : AllObjects()) {
        if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::FindObjectOfTypeUnlessMissed(std::uint64_t& missedAt) {
    const std::uint64_t epoch = SearchEpoch();
    if (missedAt == epoch) return nullptr;
    T* found = FindObjectOfType<T>();
    missedAt = found ? 0 : epoch;
    return found;
}

template <class T>
std::vector<T*> SceneObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto* o : AllObjects()) {
        if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
