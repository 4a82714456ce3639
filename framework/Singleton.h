#pragma once
// Singleton<T>: a service found in the scene or made on a new object named
// "<full type name> (Singleton)" that survives scene loads; Find() only looks, and never makes
// one. Once the application quits or a component of T is destroyed, Instance() warns and yields
// nothing for the rest of the run (Find() yields nothing, silently).
//
// T derives from Singleton<T>; overrides of OnApplicationQuit and OnDestroy call the base's.
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

template <class T>
class Singleton : public engine::Component {
  public:
    static T* Instance() {
        EnsureReset();
        if (m_ShuttingDown) {
            engine::Logger::Warning("[Singleton] Instance '" +
                                    std::string(engine::FullTypeName<T>()) +
                                    "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        if (T* found = Find()) return found;
        engine::SceneObject& made = engine::SceneObject::Create();
        m_Instance = &made.template AddComponent<T>();
        made.SetName(std::string(engine::FullTypeName<T>()) + " (Singleton)");
        engine::SceneObject::DontDestroyOnLoad(made);
        return m_Instance.Get();
    }

    // The registered instance, else one found among the live scene objects; null when there is
    // none or the service is over. Never makes one.
    static T* Find() {
        EnsureReset();
        if (m_ShuttingDown) return nullptr;
        std::lock_guard lock(m_Lock);
        if (!m_Instance) m_Instance = engine::SceneObject::FindObjectOfType<T>();
        return m_Instance.Get();
    }

    void OnApplicationQuit() override {
        EnsureReset();
        m_ShuttingDown = true;
    }
    void OnDestroy() override {
        EnsureReset();
        m_ShuttingDown = true;
    }

  protected:
    static inline bool m_ShuttingDown = false;
    static inline std::recursive_mutex m_Lock;
    static inline engine::Ref<T> m_Instance;

  private:
    static void EnsureReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] {
                m_Instance = nullptr;
                m_ShuttingDown = false;
            });
            return true;
        }();
        (void)registered;
    }
};
