#pragma once
// Pool: the inactive copies of one template object, handed out again instead of making new ones.
// Every copy hangs under one container object named "<template>_pool". A copy is either out
// (active, the caller's) or free (inactive, on the stack). A despawn of a copy that is already
// free is ignored with a warning, so a copy despawned twice is never handed to two callers. A
// copy of a pooled copy used as a template keeps one PoolIdentify, pointing to the pool that made
// it.
// Pools are shared objects (make them with std::make_shared) so copies can point back to theirs.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class Pool : public std::enable_shared_from_this<Pool> {
  public:
    Pool(engine::SceneObject& prefab, int initQuantify);

    engine::SceneObject* GetPrefabContainer() const { return prefabContrainer.Get(); }
    engine::SceneObject& Spawn(engine::Vector3 position, engine::Quaternion rotation);
    void Despawn(engine::SceneObject& copy);
    // Whether `copy` is on this pool's stack of free copies.
    bool IsFree(const engine::SceneObject& copy) const;
    void DestroyAll();
    bool CheckPoolExist() const { return static_cast<bool>(prefabContrainer); }
    void ReturnPool();

    int nextId = 0;
    std::vector<engine::Ref<engine::SceneObject>> inactive;  // a stack: last returned on top
    engine::Ref<engine::SceneObject> prefabContrainer;
    engine::Ref<engine::SceneObject> prefab;
};
