#pragma once
// SingletonMono<T>: a scene service. Instance() finds a missing instance in the scene or makes it
// on a new empty object named after the class; it is not kept across scene loads, so each scene
// gets its own. Find() only looks: code that merely uses a service it does not own (the harbour's
// boats and sensors use the board) asks Find() and does without when the scene has none. A copy
// created while another instance is registered removes its whole object at once.
//
// T derives from SingletonMono<T>. A T that overrides OnCreate calls this base's OnCreate first
// and returns if IsDestroying() is then true (it was a duplicate).
#include <cstdint>
#include <mutex>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

template <class T>
class SingletonMono : public engine::Component {
  public:
    static T* Instance() {
        EnsureReset();
        std::lock_guard lock(syncRoot);
        if (T* found = Find()) return found;
        engine::SceneObject& made = engine::SceneObject::Create();
        T& component = made.template AddComponent<T>();
        instance = &component;
        made.SetName(engine::SimpleName(engine::DemangledName(typeid(component))));
        return instance.Get();
    }

    // The registered instance, else one found among the live scene objects (registered from then
    // on); null when the scene has none. Never makes one.
    static T* Find() {
        EnsureReset();
        std::lock_guard lock(syncRoot);
        if (!instance) instance = engine::SceneObject::FindObjectOfTypeUnlessMissed<T>(missedAt);
        return instance.Get();
    }

    // Whether no live instance is registered; never looks for or makes one.
    static bool IsNull() { return !instance; }

    void OnCreate() override {
        EnsureReset();
        if (instance && instance->GetInstanceID() != GetInstanceID()) {
            engine::SceneObject::Destroy(Owner());
            return;
        }
        instance = static_cast<T*>(this);
    }

  protected:
    SingletonMono() = default;
    static inline engine::Ref<T> instance;
    static inline std::recursive_mutex syncRoot;
    static inline std::uint64_t missedAt = 0;  // when a search last found none (0: not yet)

  private:
    static void EnsureReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] {
                instance = nullptr;
                missedAt = 0;
            });
            return true;
        }();
        (void)registered;
    }
};
