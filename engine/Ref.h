#pragma once
// Ref<T>: a non-owning handle to a scene object or component that reads as absent once its
// target has been destroyed (at the end of the frame in which Destroy was asked for). Every
// reference kept across frames is a Ref; a raw pointer never outlives the call it was passed to.
#include <cstdint>
#include <type_traits>

#include "engine/Errors.h"
#include "engine/Fields.h"
#include "engine/Object.h"

namespace engine {

class SceneObject;
class Component;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    // The target, or null when it was never set or has been destroyed. The handle was taken from
    // a T and ids are never reused, so the object that has the id is that T.
    T* Get() const {
        Object* o = Object::Lookup(slot_, id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* t = Get();
        if (!t) throw InvalidOperationException("reference to a destroyed or missing object");
        return t;
    }
    T& operator*() const { return *operator->(); }

    // Same target (compares identity; two absent references are equal).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset(T* target = nullptr) {
        if (target) {
            slot_ = target->HandleSlot();
            id_ = target->GetInstanceID();
        } else {
            slot_ = 0;
            id_ = 0;
        }
    }
    bool WasSet() const { return id_ != 0; }
    std::uint64_t InstanceID() const { return id_; }

  private:
    std::uint32_t slot_ = 0;
    std::uint64_t id_ = 0;
};

template <>
struct FieldTraits<Ref<SceneObject>> {
    static FieldType Type();  // SceneObject.cpp
};
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<!std::is_same_v<C, SceneObject>>> {
    static FieldType Type() {
        FieldType t{FieldKind::ComponentRef, typeid(C)};
        t.readComponent = [](const void* p) -> Component* {
            return static_cast<const Ref<C>*>(p)->Get();
        };
        t.writeComponent = [](void* p, Component* c) {
            static_cast<Ref<C>*>(p)->Reset(dynamic_cast<C*>(c));
        };
        t.isComponentType = [](Component* c) { return dynamic_cast<C*>(c) != nullptr; };
        return t;
    }
};

}  // namespace engine
