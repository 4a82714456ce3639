#pragma once
// SmartPool: the scene's pools, one per template, with spawn and despawn by template. Pools whose
// container went with an unloaded scene are forgotten when the next scene has loaded.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "framework/Pool.h"
#include "framework/SingletonMono.h"
#include "engine/SceneManager.h"

class SmartPool : public SingletonMono<SmartPool> {
public:
    static constexpr int DEFAULT_POOL_SIZE = 3;

    engine::SceneObject* Init(engine::SceneObject* prefab, int quantify);
    engine::SceneObject* Preload(engine::SceneObject* prefab, int quantify);
    engine::SceneObject& Spawn(engine::SceneObject& prefab, engine::Vector3 position, engine::Quaternion rotation);
    void Despawn(engine::SceneObject& copy);
    void DestroyPool(engine::SceneObject& prefab);
    void ReturnPool(engine::SceneObject& prefab);
    void ReturnPoolAll();
    void OnLevelFinishedLoading(engine::Scene& scene, engine::LoadSceneMode mode);

    void OnEnable() override;
    void OnDisable() override;

    // Pools by their template's instance identity.
    std::map<std::uint64_t, std::shared_ptr<Pool>> pools;

private:
    int sceneLoadedHandler_ = 0;
};
