#pragma once
// Component: the base of everything the engine calls. Each hook is a virtual that does nothing
// by default; a component overrides the ones it needs. The engine calls, in this order over a
// component's life: OnCreate and OnEnable as it is created (or when its object is first active),
// OnStart before its first frame, then every frame OnUpdate and OnLateUpdate while it is enabled
// on an active object; OnDisable and OnEnable as it is switched; OnDestroy at the end of the frame
// in which it was destroyed. A failure raised by a hook is logged at exception level and the
// frame goes on.
//
// Register a component type and its settings once, in its source file:
//
//     HARBOUR_COMPONENT(BoatMovement) {
//         r.Field("movementSpeed", &BoatMovement::movementSpeed);
//     }
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Component;

namespace detail {
Component* AddComponentErased(SceneObject& owner, std::unique_ptr<Component> component, bool update,
                              bool lateUpdate);
// A component whose type handles presses (PointerHooks): touches are cast into the scene only
// while one is live.
void NotePressHandler(Component& component);
}  // namespace detail

class Component : public Object {
  public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return enabled_ && !destroying_ && ownerActive_; }
    // Destroy was asked for; the component goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    // Routines owned by this component: they stop, without resuming, when the owner's object
    // is deactivated or destroyed. The routine runs at once until its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Components come from the engine's component memory: objects of one size side by side, in
    // the order they were made, so the every-frame walk reads memory as a stream.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    // Over-aligned components come from the general heap.
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* memory, std::size_t size,
                                std::align_val_t alignment) noexcept {
        // The unsized form: clang does not declare the sized one unless asked to.
        ::operator delete(memory, alignment);
    }

    // ---- hooks
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnPointerDown() {}  // a press began on this object's collider
    virtual void OnPointerUp() {}    // the press that began on this object's collider ended
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class Engine;
    friend class World;
    friend Component* detail::AddComponentErased(SceneObject&, std::unique_ptr<Component>, bool,
                                                 bool);
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;      // OnCreate has run
    bool enabledSeen_ = false;  // OnEnable has run and OnDisable has not
    bool destroying_ = false;
    bool ownerActive_ =
        false;  // the owner's active-in-hierarchy flag, kept here for the frame walk
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    std::uint32_t order_ = 0;  // creation order within the run
    std::int32_t updateIndex_ = -1;
    std::int32_t lateIndex_ = -1;
};

// Whether T overrides a hook (so the frame loop only walks components that have work to do).
template <class T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
template <class T>
constexpr bool kOverridesLateUpdate =
    !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
template <class T>
constexpr bool kHandlesPresses =
    !std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)()> ||
    !std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)()>;

template <class T>
bool RegisterComponent(void (*describe)(RecordBuilder<T>&)) {
    RecordType type;
    type.fullName = std::string(FullTypeName<T>());
    type.name = std::string(SimpleTypeName<T>());
    type.type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) {
        type.addTo = [](SceneObject& o) -> Component* {
            Component* c = detail::AddComponentErased(o, std::make_unique<T>(), kOverridesUpdate<T>,
                                                      kOverridesLateUpdate<T>);
            if constexpr (kHandlesPresses<T>) detail::NotePressHandler(*c);
            return c;
        };
    }
    type.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    RecordBuilder<T> builder(type);
    if (describe) describe(builder);
    Fields::Add(std::move(type));
    return true;
}

// Registers a component type (and its settings) so that scenes and prefabs can create it.
#define HARBOUR_COMPONENT(Type)                                                               \
    static void HARBOUR_CONCAT(harbour_fields_, __LINE__)(::engine::RecordBuilder<Type> & r); \
    [[maybe_unused]] static const bool HARBOUR_CONCAT(harbour_registered_, __LINE__) =        \
        ::engine::RegisterComponent<Type>(&HARBOUR_CONCAT(harbour_fields_, __LINE__));        \
    static void HARBOUR_CONCAT(harbour_fields_,                                               \
                               __LINE__)([[maybe_unused]] ::engine::RecordBuilder<Type> & r)

}  // namespace engine

#include "engine/SceneObject.h"
