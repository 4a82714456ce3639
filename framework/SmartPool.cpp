/*
 * Keeps a map from template id to pool and sends each request to the right one. Init makes a pool
 * on first use, and Preload and Spawn go through it, so callers need no set-up. The way back
 * starts from the copy: its PoolIdentify holds a weak link to the pool it came from. While
 * enabled, the component listens for scene loads and then drops pools that lost their container.
 */
#include "framework/SmartPool.h"

#include "engine/Assets.h"
#include "framework/PoolIdentify.h"

HARBOUR_COMPONENT(SmartPool) {}

engine::SceneObject* SmartPool::Init(engine::SceneObject* prefab, int quantify) {
    if (!prefab) return nullptr;
    // The lookup adds an empty entry that the next line fills. quantify counts only for a new
    // pool: after Init(p, 3), Init(p, 10) returns the pool made with 3.
    auto& pool = pools[prefab->GetInstanceID()];
    if (!pool) pool = std::make_shared<Pool>(*prefab, quantify);
    return pool->GetPrefabContainer();
}

engine::SceneObject* SmartPool::Preload(engine::SceneObject* prefab, int quantify) {
    engine::SceneObject* container = Init(prefab, quantify);
    if (!prefab) return container;
    auto& pool = pools[prefab->GetInstanceID()];
    std::vector<engine::SceneObject*> out;
    for (int i = 0; i < quantify; ++i)
        out.push_back(&pool->Spawn({}, engine::Quaternion::Identity()));
    // Copies go back only after the last spawn; returned one by one, the same copy could be handed
    // out again and fewer than quantify would be made.
    for (auto* o : out) pool->Despawn(*o);
    return container;
}

engine::SceneObject& SmartPool::Spawn(engine::SceneObject& prefab, engine::Vector3 position,
                                      engine::Quaternion rotation) {
    Init(&prefab, DEFAULT_POOL_SIZE);
    return pools[prefab.GetInstanceID()]->Spawn(position, rotation);
}

void SmartPool::Despawn(engine::SceneObject& copy) {
    if (auto* id = copy.GetComponent<PoolIdentify>())
        if (auto pool = id->pool.lock()) {
            pool->Despawn(copy);
            return;
        }
    // The object came from no pool, or its pool is gone: it is only hidden.
    copy.SetActive(false);
}

void SmartPool::DestroyPool(engine::SceneObject& prefab) {
    auto it = pools.find(prefab.GetInstanceID());
    if (it == pools.end()) return;
    it->second->DestroyAll();
    pools.erase(it);
}

void SmartPool::ReturnPool(engine::SceneObject& prefab) {
    auto it = pools.find(prefab.GetInstanceID());
    if (it != pools.end()) it->second->ReturnPool();
}

void SmartPool::ReturnPoolAll() {
    // Copies already free stay as they are (despawning them again would only warn).
    for (auto* id : engine::SceneObject::FindObjectsOfType<PoolIdentify>()) {
        auto pool = id->pool.lock();
        if (pool && pool->IsFree(id->Owner())) continue;
        Despawn(id->Owner());
    }
}

void SmartPool::OnLevelFinishedLoading(engine::Scene&, engine::LoadSceneMode) {
    for (auto it = pools.begin(); it != pools.end();) {
        if (!it->second->CheckPoolExist())
            it = pools.erase(it);
        else
            ++it;
    }
    engine::Assets::UnloadUnusedAssets();
    // Memory is freed as the last reference goes; there is no collector to run.
}

void SmartPool::OnEnable() {
    sceneLoadedHandler_ = engine::SceneManager::AddSceneLoaded(
        [this](engine::Scene& s, engine::LoadSceneMode m) { OnLevelFinishedLoading(s, m); });
}

void SmartPool::OnDisable() {
    engine::SceneManager::RemoveSceneLoaded(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
}
