#pragma once
// SingletonMonoDontDestroy<T>: a persistent service reached through T::Instance(). A missing
// instance is adopted from the scene (when exactly one exists) or made from the asset
// "Managers/<T>" and kept across scene loads (an asset without a T is destroyed again, with an
// error naming it, and yields nothing). Find() is the same look-up without the asset: it never
// makes the service, for code that uses it only if it is already there. Once any component of T
// has been destroyed, the service is over for the rest of the run and both yield nothing.
//
// T derives from SingletonMonoDontDestroy<T>. A T that overrides OnDestroy calls this base's
// OnDestroy too. All state but className exists once per T and is reset with each run.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

template <class T>
class SingletonMonoDontDestroy : public engine::Component {
  public:
    static T* Instance() {
        EnsureReset();
        std::lock_guard lock(_lock);
        if (applicationIsQuitting) return nullptr;
        if (T* found = Find()) return found;

        const std::string name(engine::SimpleTypeName<T>());
        auto prefab = engine::Assets::Load<engine::Prefab>("Managers/" + name);
        if (!prefab) return nullptr;
        engine::SceneObject& made = prefab->Instantiate();
        _instance = made.GetComponent<T>();
        if (!_instance) {
            // Kept, it would be one more persistent object on every call.
            engine::SceneObject::Destroy(made);
            engine::Logger::Error("Singleton: the asset 'Managers/" + name + "' holds no " + name +
                                  " component; the service is not available");
            return nullptr;
        }
        made.SetName("(singleton) " + name);
        engine::SceneObject::DontDestroyOnLoad(made);
        return _instance.Get();
    }

    // The registered instance, else the first live T in the scene, adopted as it is (not made
    // persistent; with several, the search's first); null when there is none or the service is
    // over. Never loads the asset.
    static T* Find() {
        EnsureReset();
        std::lock_guard lock(_lock);
        if (applicationIsQuitting) return nullptr;
        if (!_instance) _instance = engine::SceneObject::FindObjectOfTypeUnlessMissed<T>(missedAt);
        return _instance.Get();
    }

    std::string GetClassName() const { return className; }

    void OnDestroy() override {
        EnsureReset();
        applicationIsQuitting = true;
    }

    // A label that a service may set for itself; the base never sets it.
    std::string className;

  protected:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline std::uint64_t missedAt = 0;  // when a search last found none (0: not yet)

  private:
    static void EnsureReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] {
                _instance = nullptr;
                applicationIsQuitting = false;
                missedAt = 0;
            });
            return true;
        }();
        (void)registered;
    }
};
