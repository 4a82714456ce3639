// Object lifetimes: how scene objects and their components come and go.
//
// Design note
// - Creation: an object joins `objects` in creation order. Its components' OnCreate and OnEnable
//   run as it is made, unless hooks are held (a document or a copy being built), in which case
//   they run in creation order at the outermost release, so every hook sees the whole document.
// - Destruction asked for during a frame is queued and done at its end (FlushDestroyed); DestroyNow
//   is the immediate form that scene unloads and the run's end use. Hooks run parent first, then
//   the children go; the dead objects stay in `objects`, flagged, until the end-of-frame compaction
//   deletes them, so a walk in progress never sees freed memory.
// - Every pointer kept across a hook is checked again by its instance id (Object::Lookup): a hook
//   may destroy anything, including the object whose hook is running.
#include <algorithm>

#include "engine/CallHook.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

void World::AddObject(std::unique_ptr<SceneObject> object) {
    object->order_ = nextOrder++;
    if (suppressHooks > 0) pendingHooks.push_back(object.get());
    objects.push_back(std::move(object));
}

void World::ReleaseHooks() {
    if (--suppressHooks > 0) return;
    std::vector<SceneObject*> made;
    std::swap(made, pendingHooks);
    RunCreationHooks(made);
}

void World::ReleaseHooksAfterFailure(std::size_t mark) {
    --suppressHooks;
    if (pendingHooks.size() > mark) pendingHooks.resize(mark);
}

void World::RunCreationHooks(const std::vector<SceneObject*>& made) {
    std::vector<std::pair<SceneObject*, std::uint64_t>> alive;
    for (auto* o : made) alive.emplace_back(o, o->GetInstanceID());
    for (auto& [o, id] : alive) {
        if (!Object::Lookup(o->HandleSlot(), id)) continue;
        if (o->destroying_ || !o->activeInHierarchy_) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (auto* c : comps) ActivateComponent(*c);
    }
}

void World::ActivateComponent(Component& c) {
    if (suppressHooks > 0 || c.destroying_) return;
    SceneObject& o = *c.owner_;
    if (!o.activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        CallHook(&c, [&] { c.OnCreate(); });
    }
    if (c.enabled_ && !c.enabledSeen_ && o.activeInHierarchy_ && !c.destroying_) {
        c.enabledSeen_ = true;
        CallHook(&c, [&] { c.OnEnable(); });
    }
}

void World::DeactivateComponent(Component& c) {
    if (suppressHooks > 0) return;
    StopRoutinesOf(c, true);
    if (c.enabledSeen_) {
        c.enabledSeen_ = false;
        CallHook(&c, [&] { c.OnDisable(); });
    }
}

void World::DestroyComponentNow(Component& c) {
    StopRoutinesOf(c);
    if (c.enabledSeen_) {
        c.enabledSeen_ = false;
        CallHook(&c, [&] { c.OnDisable(); });
    }
    if (c.created_) CallHook(&c, [&] { c.OnDestroy(); });
    StopRoutinesOf(c);  // a hook may have started one
    if (c.updateIndex_ >= 0) updateList[static_cast<std::size_t>(c.updateIndex_)] = nullptr;
    if (c.lateIndex_ >= 0) lateUpdateList[static_cast<std::size_t>(c.lateIndex_)] = nullptr;
    if (!c.started_)
        std::replace(startQueue.begin(), startQueue.end(), &c, static_cast<Component*>(nullptr));
}

void World::DestroyNow(SceneObject& object) {
    if (object.dead_) return;
    object.destroying_ = true;
    for (auto& c : object.components_) c->destroying_ = true;
    // Children first in the walk below would hide the parent's hooks from them; run hooks
    // parent first, like activation.
    // By index: a destruction hook may add a component to this object, which goes with it.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        c->destroying_ = true;
        DestroyComponentNow(*c);
    }
    std::vector<Transform*> kids = object.transform_.Children();
    for (auto* k : kids) DestroyNow(k->Owner());
    object.transform_.DetachFromParent();
    for (auto* k : object.transform_.children_) k->parent_ = nullptr;
    object.transform_.children_.clear();
    object.dead_ = true;
    deadObjects = true;
}

void World::FlushDestroyed() {
    // Hooks run by a destruction may destroy more; keep going until nothing is pending.
    for (int guard = 0; guard < 64 && (!destroyObjects.empty() || !destroyComponents.empty());
         ++guard) {
        std::vector<std::pair<Component*, std::uint64_t>> comps;
        for (auto* c : destroyComponents) comps.emplace_back(c, c->GetInstanceID());
        destroyComponents.clear();
        std::vector<std::pair<SceneObject*, std::uint64_t>> objs;
        for (auto* o : destroyObjects) objs.emplace_back(o, o->GetInstanceID());
        destroyObjects.clear();

        for (auto& [c, id] : comps) {
            if (!Object::Lookup(c->HandleSlot(), id) || c->owner_->dead_) continue;
            DestroyComponentNow(*c);
            auto& list = c->owner_->components_;
            list.erase(
                std::remove_if(list.begin(), list.end(), [c = c](auto& p) { return p.get() == c; }),
                list.end());
        }
        for (auto& [o, id] : objs) {
            if (!Object::Lookup(o->HandleSlot(), id)) continue;
            DestroyNow(*o);
        }
    }
    // Compact: drop dead objects and the list entries of removed components.
    deadObjects = false;
    bool anyDead = false;
    for (auto& o : objects)
        if (o->dead_) {
            anyDead = true;
            break;
        }
    if (anyDead) {
        std::vector<std::unique_ptr<SceneObject>> dead;
        auto mid = std::stable_partition(objects.begin(), objects.end(),
                                         [](auto& o) { return !o->dead_; });
        for (auto it = mid; it != objects.end(); ++it) dead.push_back(std::move(*it));
        objects.erase(mid, objects.end());
        dead.clear();  // deletes the objects and their components
    }
    auto compact = [](std::vector<Component*>& list, std::int32_t Component::*index) {
        std::size_t j = 0;
        bool holes = false;
        for (auto* c : list)
            if (!c) {
                holes = true;
                break;
            }
        if (!holes) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->*index = static_cast<std::int32_t>(j);
            list[j++] = list[i];
        }
        list.resize(j);
    };
    compact(updateList, &Component::updateIndex_);
    compact(lateUpdateList, &Component::lateIndex_);
    startQueue.erase(std::remove(startQueue.begin(), startQueue.end(), nullptr), startQueue.end());
}

void World::DestroyRoots(const std::function<bool(const SceneObject&)>& which) {
    // Destruction hooks may make new objects (a singleton's first use), which can move the object
    // list: walk a copy, then go again for roots made meanwhile, so none is left in a scene that
    // is going away.
    for (int pass = 0; pass < 16; ++pass) {
        std::vector<std::pair<SceneObject*, std::uint64_t>> roots;
        for (auto& o : objects)
            if (!o->dead_ && !o->transform_.Parent() && which(*o))
                roots.emplace_back(o.get(), o->GetInstanceID());
        if (roots.empty()) return;
        for (auto& [o, id] : roots)
            if (Object::Lookup(o->HandleSlot(), id)) DestroyNow(*o);
    }
}

}  // namespace engine
