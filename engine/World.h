#pragma once
// World: the state of one engine run. Internal to the engine: game code goes through
// SceneObject, Component, SceneManager, Time and the other public classes.
//
// Design note
// - One run, one World: Engine::Start makes it, Engine::Stop deletes it, and World::Get is the
//   only way in. The engine is main-thread only; nothing here is locked.
// - The state is grouped by the concern that owns it, one struct each below, and World is all of
//   them together plus the frame's output and the platform. Each concern's operations live in a
//   file of their own:
//     ObjectLifetimes   objects and components: creation hooks, destruction    WorldObjects.cpp
//     SceneRequests     scenes and the loads and unloads asked for             WorldScenes.cpp
//     RoutineScheduler  the routines and their waits                           WorldRoutines.cpp
//     InputPhase        touches, the pointer and the application's events      WorldInput.cpp
//   FrameClock is the frame's time, advanced by Engine::Step and reached through Time.
//   The operations are World's members: a concern reaches the others (a scene load destroys
//   objects; destroying a component stops its routines) through the one World.
// - Objects live in one vector in creation order; searches walk it, so they are deterministic.
// - Components that override OnUpdate / OnLateUpdate are kept in flat lists in creation order;
//   the frame walks only those. Entries of destroyed components are nulled during the frame and
//   compacted at its end, so walking never sees a dangling pointer.
// - Structural changes during a phase are deferred: destruction waits for the end of the frame;
//   components added during a phase start in the next frame's start phase.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PlatformEvent.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"

namespace engine {

class SceneObject;
class Component;
class Platform;
class HeadlessPlatform;

struct RoutineEntry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;   // null for routines that belong to no component
    std::uint32_t ownerSlot = 0;  // the owner's handle, checked before `owner` is touched
    std::uint64_t ownerId = 0;
    int waitFrame = 0;  // the frame in which the current wait began
    RoutineWait::Kind waitKind = RoutineWait::Kind::None;  // the current wait, copied from the
    double waitUntil = 0;                                  // promise when the routine suspended
    bool running = false;                                  // being resumed right now
    bool finished = false;
    bool keepOnDeactivate = false;  // stopped only when the owner is destroyed
};

struct PendingSceneLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
};

struct PendingSceneUnload {
    int handle = 0;
    std::shared_ptr<AsyncOperation> op;
};

// ---- objects and components (WorldObjects.cpp)
struct ObjectLifetimes {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    std::vector<Component*> startQueue;
    std::vector<SceneObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    bool deadObjects = false;  // DestroyNow ran: the end of the frame removes the dead objects
    std::uint32_t nextOrder = 1;
    int suppressHooks = 0;                   // > 0 while a document is being instantiated
    std::vector<SceneObject*> pendingHooks;  // objects made while hooks were suppressed

    // Creation hooks are held while a document or a copy is built, so they see it whole.
    // HoldHooks returns a mark for ReleaseHooksAfterFailure.
    std::size_t HoldHooks() {
        ++suppressHooks;
        return pendingHooks.size();
    }
};

// ---- scenes (WorldScenes.cpp)
struct SceneRequests {
    std::vector<std::unique_ptr<Scene>> scenes;
    int nextSceneHandle = 1;
    int activeScene = 0;
    int persistentScene = 0;
    int buildingScene = 0;  // the scene objects go into while it loads
    std::vector<PendingSceneLoad> pendingLoads;
    std::vector<PendingSceneUnload> pendingUnloads;
    std::map<int, SceneManager::LoadedHandler> sceneLoaded;
    int nextSceneLoadedId = 1;
};

// ---- routines (WorldRoutines.cpp)
struct RoutineScheduler {
    std::vector<RoutineEntry> routines;
    // Entries per owner still in `routines`, so that the many components without routines are
    // skipped at once when their object is deactivated or destroyed.
    std::unordered_map<const Component*, int> routineOwners;
};

// ---- clock (set by Engine::Step; read through Time)
struct FrameClock {
    double gameTime = 0;
    double realStart = 0;
    double realTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    int targetFrameRate = -1;
};

// ---- input and the application's state (WorldInput.cpp)
struct InputPhase {
    std::vector<Touch> touches;
    Vector2 pointer;
    std::vector<PlatformEvent> eventBuffer;
    std::vector<PlatformEvent> deferredEvents;  // an end that arrived in the frame its touch began

    bool paused = false;         // between a Pause event and the next Resume
    bool quitRequested = false;  // a Quit event arrived: the run ends after this input phase
    Vector2 screenSize;
    float screenDensity = 1;
    int resizeCount = 0;
};

class World : public ObjectLifetimes,
              public SceneRequests,
              public RoutineScheduler,
              public FrameClock,
              public InputPhase {
  public:
    // The current run; raises if none is running.
    static World& Get();
    static World* Current();

    // ---- objects and components (WorldObjects.cpp)
    void AddObject(std::unique_ptr<SceneObject> object);
    void ReleaseHooks();  // at the outermost release, runs the held hooks in order
    // Drops the hooks held since the mark (their objects are being removed).
    void ReleaseHooksAfterFailure(std::size_t mark);
    void RunCreationHooks(const std::vector<SceneObject*>& made);
    void ActivateComponent(Component& c);    // OnCreate (once) and OnEnable as the object is active
    void DeactivateComponent(Component& c);  // OnDisable, routines stop
    void DestroyNow(SceneObject& object);    // hooks, detach, delete (with children)
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    // Destroys now every live root object that `which` picks, with its children.
    void DestroyRoots(const std::function<bool(const SceneObject&)>& which);

    // ---- scenes (WorldScenes.cpp)
    Scene* FindScene(int handle);
    Scene& NewScene(std::string name);
    void CompleteSceneRequests();

    // ---- routines (WorldRoutines.cpp)
    // `keepOnDeactivate`: the routine goes on while its owner's object is inactive and stops only
    // when the owner is destroyed.
    RoutineHandle Start(Routine routine, Component* owner, bool keepOnDeactivate = false);
    void ResumeRoutines();
    void Resume(std::size_t index);
    void EndResumed(RoutineEntry& entry);  // a routine that ended (or failed) as it was resumed
    // Stops the owner's routines; `deactivating` spares those that outlive a deactivation.
    void StopRoutinesOf(const Component& owner, bool deactivating = false);
    void StopRoutine(std::uint64_t id);
    bool RoutineRunning(std::uint64_t id) const;

    // ---- input (WorldInput.cpp)
    // Reads the platform's events: pointer events become touches; the others are applied in
    // the order they came (pause and resume hooks, a resize, a quit request).
    void UpdateInput();
    void ApplyApplicationEvent(const PlatformEvent& event);

    // ---- the frame out
    DrawList drawList;
    std::vector<float> frameAudio;

    // ---- services installed for the run, in installation order
    std::vector<std::shared_ptr<RunService>> services;

    // ---- platform and profile
    std::shared_ptr<Platform> platform;
    HeadlessPlatform* headless = nullptr;
    // A storage folder the run made for itself (no platform and no folder given): removed at Stop.
    std::filesystem::path ownedStorage;
    FrameProfile profile;
    bool profiling = false;  // whether frames time their phases into `profile`
    bool stopping = false;
    std::thread::id mainThread = std::this_thread::get_id();  // the thread that started the run
};

}  // namespace engine
