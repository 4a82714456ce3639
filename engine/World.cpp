#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/CallHook.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Platform.h"
#include "engine/PointerHooks.h"
#include "engine/SceneObject.h"
#include "engine/ui/ScreenTouches.h"

namespace engine {

namespace detail {
World* gWorld = nullptr;
void BuildScene(const std::string& name);  // SceneLoader.cpp
bool SceneDocumentExists(const std::string& name);
}  // namespace detail

World& World::Get() {
    if (!detail::gWorld)
        throw InvalidOperationException(
            "No engine run. Start one with engine::Engine::Start() (tests: engine::HeadlessRun).");
#ifndef NDEBUG
    // The engine is not locked: every call must come from the thread that started the run.
    if (std::this_thread::get_id() != detail::gWorld->mainThread) {
        std::fputs(
            "engine: called from a thread other than the one that started the run. The engine is "
            "main-thread only: hand the work to the main thread (a flag read in a component's "
            "OnUpdate, a routine's WaitUntil) instead of calling the engine from a worker.\n",
            stderr);
        std::abort();
    }
#endif
    return *detail::gWorld;
}

World* World::Current() {
    return detail::gWorld;
}

// ---------------------------------------------------------------- objects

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

// ---------------------------------------------------------------- scenes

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
            Logger::Exception("SceneManager: scene '" + load.name +
                              "' failed to load: " + DescribeCurrentException());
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

// ---------------------------------------------------------------- routines

RoutineHandle World::Start(Routine routine, Component* owner, bool keepOnDeactivate) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Ids are unique for the whole process, like instance ids, so a handle kept from an earlier
    // run can never stop or report on a routine of a later one.
    static std::uint64_t nextRoutineId = 1;
    RoutineEntry e;
    e.id = nextRoutineId++;
    e.handle = h;
    e.owner = owner;
    e.ownerSlot = owner ? owner->HandleSlot() : 0;
    e.ownerId = owner ? owner->GetInstanceID() : 0;
    e.keepOnDeactivate = keepOnDeactivate;
    if (owner) ++routineOwners[owner];
    routines.push_back(e);
    Resume(routines.size() - 1);
    return RoutineHandle(e.id);
}

// Inlined into the routine phase: it runs once per resumed routine.
[[gnu::always_inline]] inline void World::Resume(std::size_t index) {
    Routine::Handle handle = routines[index].handle;
    routines[index].running = true;
    [[maybe_unused]] const std::uint64_t id = routines[index].id;
    handle.resume();
    // The vector may have grown while the routine ran (routines it started), which moves the
    // entries but never their places: entries are only removed at the end of ResumeRoutines, and
    // no routine is resumed from there. So the entry is found again by its index.
    RoutineEntry& e = routines[index];
    assert(e.id == id);
    e.running = false;
    if (handle.done() || e.finished) [[unlikely]] {
        EndResumed(e);
        return;
    }
    const RoutineWait& wait = handle.promise().wait;
    e.waitFrame = frameCount;
    e.waitKind = wait.kind;
    e.waitUntil = wait.until;
}

void World::EndResumed(RoutineEntry& e) {
    auto& promise = e.handle.promise();
    if (promise.failure) {
        const Component* owner =
            e.owner && Object::Lookup(e.ownerSlot, e.ownerId) ? e.owner : nullptr;
        CallHook(owner, [&] { std::rethrow_exception(promise.failure); });
    }
    e.handle.destroy();
    e.handle = {};
    e.finished = true;
}

void World::ResumeRoutines() {
    std::size_t n = routines.size();
    realTime = platform->RealTime() - realStart;
    auto end = [this](std::size_t i) {
        RoutineEntry& r = routines[i];
        if (r.handle) r.handle.destroy();
        r.handle = {};
        r.finished = true;
    };
    // Entries are only appended while the loop runs (routines started by routines), so `n`
    // stays within the list; those appended start waiting in the next frame.
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines[i];
        if (e.waitFrame >= frameCount || e.finished || e.running) continue;
        // Timed waits are told from the entry alone: thousands of pending delays cost a compare
        // each, without a look at the owner or at the coroutine's frame.
        if (e.waitKind == RoutineWait::Kind::GameTime && gameTime + 1e-6 < e.waitUntil) continue;
        if (e.waitKind == RoutineWait::Kind::RealTime && realTime + 1e-6 < e.waitUntil) continue;
        // An owner that Destroy was asked for earlier in this frame gets no more resumptions: it
        // is removed at the end of the frame. (An owner that is gone has stopped its routines
        // already: components stop theirs when they are destroyed, so `owner` is live here.)
        if (e.owner && e.owner->destroying_) {
            end(i);
            continue;
        }
        if (e.waitKind == RoutineWait::Kind::Condition) {
            // The condition is game code: it may start routines (the list may move) or stop this
            // one, so the entry is marked running while it is asked and found again afterwards.
            const std::function<bool()>& condition = e.handle.promise().wait.condition;
            e.running = true;
            bool ready = false;
            bool failed = false;
            try {
                ready = !condition || condition();
            } catch (...) {
                Logger::Exception(DescribeCurrentException());
                failed = true;
            }
            routines[i].running = false;
            if (failed || routines[i].finished) {
                end(i);
                continue;
            }
            if (!ready) continue;
        }
        Resume(i);
    }
    // Drop the finished entries. Their owners' counts are taken first: after remove_if the tail
    // holds leftovers of moved entries, not the removed ones.
    bool anyFinished = false;
    for (auto& r : routines) {
        if (!r.finished || r.running) continue;
        anyFinished = true;
        if (!r.owner) continue;
        auto count = routineOwners.find(r.owner);  // the pointer is only a key here
        if (count != routineOwners.end() && --count->second <= 0) routineOwners.erase(count);
    }
    if (anyFinished)
        routines.erase(std::remove_if(routines.begin(), routines.end(),
                                      [](auto& r) { return r.finished && !r.running; }),
                       routines.end());
}

void World::StopRoutinesOf(const Component& owner, bool deactivating) {
    if (routineOwners.find(&owner) == routineOwners.end()) return;
    for (auto& r : routines) {
        if (r.finished || r.owner != &owner) continue;
        if (deactivating && r.keepOnDeactivate) continue;
        r.finished = true;
        if (!r.running && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void World::StopRoutine(std::uint64_t id) {
    for (auto& r : routines) {
        if (r.id != id || r.finished) continue;
        r.finished = true;
        if (!r.running && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

bool World::RoutineRunning(std::uint64_t id) const {
    for (auto& r : routines)
        if (r.id == id) return !r.finished;
    return false;
}

// ---------------------------------------------------------------- input

void World::UpdateInput() {
    // Ended and cancelled touches of the last frame are gone; the rest are stationary until
    // an event says otherwise.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended ||
                                            t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    eventBuffer = std::move(deferredEvents);
    deferredEvents.clear();
    platform->PollEvents(eventBuffer);
    std::vector<int> deferredPointers;
    std::vector<PlatformEvent> application;  // applied after the touches, in their order
    for (const PlatformEvent& ev : eventBuffer) {
        if (!ev.IsPointer()) {
            application.push_back(ev);
            continue;
        }
        if (std::find(deferredPointers.begin(), deferredPointers.end(), ev.pointerId) !=
            deferredPointers.end()) {
            deferredEvents.push_back(ev);  // keeps the pointer's events in order
            continue;
        }
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == ev.pointerId; });
        // A touch that began in this frame shows where it began: its moves and its end (a tap or a
        // swipe inside one frame) are kept for the next frame, in order.
        // Likewise a new press of a pointer whose touch ended in this frame starts next frame.
        const bool ended = it != touches.end() &&
                           (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
        if (it != touches.end() &&
            ((it->phase == TouchPhase::Began && ev.type != PlatformEvent::Type::PointerDown) ||
             (ended && ev.type == PlatformEvent::Type::PointerDown))) {
            deferredEvents.push_back(ev);
            deferredPointers.push_back(ev.pointerId);
            continue;
        }
        switch (ev.type) {
            case PlatformEvent::Type::PointerDown:
                if (it == touches.end())
                    touches.push_back({ev.pointerId, ev.position, {}, TouchPhase::Began});
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerMove:
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled) {
                    // The movement since the last frame, over every move of this frame.
                    it->deltaPosition = it->deltaPosition + (ev.position - it->position);
                    it->position = ev.position;
                    it->phase = TouchPhase::Moved;
                }
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerUp:
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled) {
                    it->deltaPosition = it->deltaPosition + (ev.position - it->position);
                    it->position = ev.position;
                    it->phase = TouchPhase::Ended;
                }
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerCancel:
                // The system took the touch away: it ends where it was.
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled)
                    it->phase = TouchPhase::Canceled;
                break;
            default:
                break;
        }
    }
    if (!touches.empty()) pointer = touches.front().position;
    // The screens claim theirs first; Input reports the rest to the game and the pointer hooks.
    ScreenTouches::Claim(touches, pointer);
    PointerHooks::Dispatch();  // presses on colliders: OnPointerDown and OnPointerUp
    for (const PlatformEvent& ev : application) {
        ApplyApplicationEvent(ev);
        if (quitRequested) break;  // the run ends: what came after the quit is not applied
    }
}

void World::ApplyApplicationEvent(const PlatformEvent& ev) {
    switch (ev.type) {
        case PlatformEvent::Type::Pause:
            Engine::SendApplicationPause(true);
            break;
        case PlatformEvent::Type::Resume:
            Engine::SendApplicationPause(false);
            break;
        case PlatformEvent::Type::Quit:
            quitRequested = true;
            break;
        case PlatformEvent::Type::Resize:
            if (!(ev.pixels.x > 0 && ev.pixels.y > 0)) {
                Logger::Warning("Screen: a resize to " + std::to_string(ev.pixels.x) + " x " +
                                std::to_string(ev.pixels.y) + " pixels is ignored");
                break;
            }
            screenSize = ev.pixels;
            screenDensity = ev.density > 0 ? ev.density : 1;
            ++resizeCount;
            break;
        default:
            break;
    }
}

}  // namespace engine
