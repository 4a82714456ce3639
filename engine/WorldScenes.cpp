// Scene requests: the loads and unloads that SceneManager queues, done at the start of the next
// frame.
//
// Design note
// - Requests complete in the order they were asked for: unloads first, then loads. A Single load
//   destroys every scene but the persistent one before the new scene is built, so the new scene's
//   objects never meet the old ones.
// - An asynchronous load whose activation is not yet allowed stands ready at 0.9 and holds back
//   the loads asked for after it; it is tried again next frame.
// - A scene that fails to build is logged (the loader removes what a failed document made), keeps
//   why (Scene::LoadFailure), and the scene-loaded handlers still hear of it, each in its own
//   guard, so one failing handler does not silence the rest.
#include <algorithm>

#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace detail {
void BuildScene(const std::string& name);  // SceneLoader.cpp
}  // namespace detail

Scene* World::FindScene(int handle) {
    for (auto& s : scenes)
        if (s->handle_ == handle) return s.get();
    return nullptr;
}

Scene& World::NewScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->handle_ = nextSceneHandle++;
    s->name_ = std::move(name);
    s->loaded_ = true;
    scenes.push_back(std::move(s));
    return *scenes.back();
}

void World::CompleteSceneRequests() {
    auto unloads = std::move(pendingUnloads);
    pendingUnloads.clear();
    auto loads = std::move(pendingLoads);
    pendingLoads.clear();

    auto unloadScene = [&](int handle) {
        DestroyRoots([handle](const SceneObject& o) { return o.scene_ == handle; });
        scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                    [&](auto& s) { return s->handle_ == handle; }),
                     scenes.end());
    };

    for (auto& u : unloads) {
        if (FindScene(u.handle)) unloadScene(u.handle);
        if (u.op) {
            u.op->progress = 1;
            u.op->isDone = true;
        }
    }
    if (!unloads.empty()) FlushDestroyed();

    std::vector<PendingSceneLoad> held;  // waiting for allowSceneActivation, in order
    for (auto& load : loads) {
        if (!SceneManager::Exists(load.name)) {
            Logger::Error("SceneManager: scene '" + load.name +
                          "' cannot be loaded: there is no scene of that name");
            if (load.op) load.op->isDone = true;
            continue;
        }
        // A load whose activation is not allowed yet stands ready at 0.9 and holds back the loads
        // asked for after it, so scenes still come in the order they were asked for.
        if (!held.empty() || (load.op && !load.op->allowSceneActivation)) {
            if (load.op && load.op->progress < 0.9f) load.op->progress = 0.9f;
            held.push_back(std::move(load));
            continue;
        }
        if (load.mode == LoadSceneMode::Single) {
            std::vector<int> old;
            for (auto& s : scenes)
                if (s->handle_ != persistentScene) old.push_back(s->handle_);
            for (int h : old) unloadScene(h);
            FlushDestroyed();  // the old scene is gone before the new one is built
        }
        Scene& scene = NewScene(load.name);
        if (load.mode == LoadSceneMode::Single || !FindScene(activeScene))
            activeScene = scene.handle_;
        int previousBuilding = buildingScene;
        buildingScene = scene.handle_;
        try {
            detail::BuildScene(load.name);
        } catch (...) {
            scene.failure_ = DescribeCurrentException();
            Logger::Exception("SceneManager: scene '" + load.name +
                              "' failed to load: " + scene.failure_);
        }
        buildingScene = previousBuilding;
        if (load.op) {
            load.op->progress = 1;
            load.op->isDone = true;
        }
        auto handlers = sceneLoaded;  // a handler may add or remove handlers
        for (auto& [id, handler] : handlers) {
            try {
                handler(scene, load.mode);
            } catch (...) {
                Logger::Exception(DescribeCurrentException());
            }
        }
    }
    if (!held.empty())
        pendingLoads.insert(pendingLoads.begin(), std::make_move_iterator(held.begin()),
                            std::make_move_iterator(held.end()));
    FlushDestroyed();
}

}  // namespace engine
