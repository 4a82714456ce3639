/*
 * Turns scene requests into entries on the current World's queues and answers lookups from its
 * scene list. Loads and unloads are only appended to pendingLoads and pendingUnloads here, so a
 * caller sees no change in the scene list when the call returns. The persistent scene sits in that
 * same list but is left out of lookups by name and of LoadedScenes.
 */
#include "engine/SceneManager.h"

#include <map>

#include "engine/Engine.h"
#include "engine/World.h"

namespace engine {

namespace detail {
bool SceneDocumentExists(const std::string& name);

// Scenes registered by code last for the run.
std::map<std::string, SceneManager::Builder, std::less<>>& SceneBuilders() {
    // std::less<> lets Exists search with a string_view without building a string first.
    static std::map<std::string, SceneManager::Builder, std::less<>> builders;
    // Runs on first use only and hooks the map into the run reset, so builders from one run don't
    // leak into the next.
    static bool once = [] {
        Engine::AddRunReset([] { builders.clear(); });
        return true;
    }();
    (void)once;
    return builders;
}
}  // namespace detail

void SceneManager::RegisterScene(std::string name, Builder builder) {
    // Registering a name again replaces its earlier builder.
    detail::SceneBuilders()[std::move(name)] = std::move(builder);
}

bool SceneManager::Exists(std::string_view name) {
    auto& b = detail::SceneBuilders();
    return b.find(name) != b.end() || detail::SceneDocumentExists(std::string(name));
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    World::Get().pendingLoads.push_back({std::string(name), mode, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    World::Get().pendingLoads.push_back({std::string(name), mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    World& w = World::Get();
    Scene* s = GetSceneByName(name);
    // Callers must check for null before polling.
    if (!s) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Queues the handle, not the pointer, so the entry doesn't depend on the Scene staying alive.
    w.pendingUnloads.push_back({s->Handle(), op});
    return op;
}

Scene& SceneManager::ActiveScene() {
    World& w = World::Get();
    Scene* s = w.FindScene(w.activeScene);
    // Covers an activeScene handle that matches no scene; the persistent scene must exist by then.
    if (!s) s = w.FindScene(w.persistentScene);
    return *s;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : World::Get().scenes)
        if (s->Name() == name && s->Handle() != World::Get().persistentScene) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : World::Get().scenes)
        if (s->Handle() != World::Get().persistentScene) out.push_back(s.get());
    return out;
}

Scene& SceneManager::PersistentScene() {
    return *World::Get().FindScene(World::Get().persistentScene);
}

int SceneManager::AddSceneLoaded(LoadedHandler handler) {
    World& w = World::Get();
    int id = w.nextSceneLoadedId++;
    w.sceneLoaded.emplace(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    // Current() may be null, so removing a handler without a World does nothing.
    if (World* w = World::Current()) w->sceneLoaded.erase(id);
}

}  // namespace engine
