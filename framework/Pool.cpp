/*
 * Lends out copies of a template and takes them back. Spawn pops the free stack and instantiates
 * only when no usable copy is left; Despawn deactivates a copy and pushes it. ReturnPool finds the
 * copies still out through the container's children, as no list of them is kept. After DestroyAll
 * the stack and the template reference are empty, so Spawn throws.
 */
#include "framework/Pool.h"

#include "engine/Assets.h"
#include "engine/Logger.h"
#include "framework/PoolIdentify.h"

HARBOUR_COMPONENT(PoolIdentify) {}

Pool::Pool(engine::SceneObject& template_, int initQuantify) : prefab(template_) {
    // Only reserves room, no copies are made; a negative count would turn into a huge size_t.
    inactive.reserve(initQuantify > 0 ? static_cast<std::size_t>(initQuantify) : 0);
    prefabContrainer = &engine::SceneObject::Create(template_.Name() + "_pool");
}

engine::SceneObject& Pool::Spawn(engine::Vector3 position, engine::Quaternion rotation) {
    engine::SceneObject* copy = nullptr;
    while (!copy && !inactive.empty()) {
        copy = inactive.back().Get();  // a free copy destroyed by other code is skipped
        inactive.pop_back();
        if (copy && copy->IsDestroying()) copy = nullptr;
    }
    if (!copy) {
        engine::SceneObject* source = prefab.Get();
        if (!source)
            throw engine::InvalidOperationException("Pool: the template of this pool is gone");
        copy = &engine::SceneObject::Instantiate(*source, position, rotation);
        // Pads to two digits: number 7 on "Coin" gives "Coin_07", 12 gives "Coin_12".
        copy->SetName(source->Name() + (nextId < 10 ? "_0" : "_") + std::to_string(nextId));
        ++nextId;
        // A template that is itself a pooled copy passes its PoolIdentify on to the copy; that one
        // is pointed at this pool rather than joined by a second.
        auto* identify = copy->GetComponent<PoolIdentify>();
        if (!identify) identify = &copy->AddComponent<PoolIdentify>();
        // A weak pointer, so copies do not keep their pool alive; it is empty unless a shared_ptr
        // owns the pool.
        identify->pool = weak_from_this();
        if (auto* container = prefabContrainer.Get())
            copy->GetTransform().SetParent(&container->GetTransform());
    }
    // Reused copies still have their old pose, so it is set before activation.
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    copy->SetActive(true);
    return *copy;
}

void Pool::Despawn(engine::SceneObject& copy) {
    // Scans the whole stack, so a despawn costs more as free copies pile up.
    if (IsFree(copy)) {
        engine::Logger::Warning("Pool: '" + copy.Name() +
                                "' is already back in its pool; the second despawn is ignored");
        return;
    }
    copy.SetActive(false);
    inactive.emplace_back(copy);
}

bool Pool::IsFree(const engine::SceneObject& copy) const {
    for (const auto& free : inactive)
        if (free.Get() == &copy) return true;
    return false;
}

void Pool::ReturnPool() {
    engine::SceneObject* container = prefabContrainer.Get();
    if (!container) return;
    // Gathered first, so the walk over the children is finished before any copy is deactivated.
    std::vector<engine::SceneObject*> out;
    for (auto* child : container->GetTransform().Children())
        if (child->Owner().ActiveSelf()) out.push_back(&child->Owner());
    for (auto* o : out) Despawn(*o);
}

void Pool::DestroyAll() {
    prefab = nullptr;
    inactive.clear();
    if (engine::SceneObject* container = prefabContrainer.Get()) {
        for (auto* child : container->GetTransform().Children())
            engine::SceneObject::Destroy(child->Owner());
        engine::SceneObject::Destroy(*container);
    }
    engine::Assets::UnloadUnusedAssets();
}
