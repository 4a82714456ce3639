// The routine scheduler: the component routines of Routine.h, resumed in the routine phase.
//
// Design note
// - Entries live in one vector in the order they were started; the phase walks the entries
//   present when it begins, so routines started meanwhile first wait in the next frame. Entries
//   are only appended while it runs and removed at its end, so an entry is found again by its
//   index after any resumption.
// - A routine runs at once until its first wait. Each wait's kind and deadline are copied into
//   the entry when the routine suspends, so the many timed waits are checked without touching
//   their owners or their coroutine frames.
// - A routine stops, without resuming, when its owner is deactivated (unless it keeps on while
//   inactive) or destroyed; an owner that is being destroyed gets no more resumptions. A routine
//   that raises ends, and its failure is logged with its owner's name.
#include <algorithm>
#include <cassert>

#include "engine/CallHook.h"
#include "engine/Logger.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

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

}  // namespace engine
