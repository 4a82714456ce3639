#include "engine/Component.h"

#include "engine/CallHook.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() {
    // Every path that removes a component stops its routines first; this keeps the promise the
    // scheduler relies on (a routine that has not finished has a live owner) for any other.
    if (World* w = World::Current()) w->StopRoutinesOf(*this);
}

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

const std::string& Component::Name() const {
    return owner_->Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World& w = World::Get();
    if (w.suppressHooks > 0 || !owner_->ActiveInHierarchy() || !created_) return;
    if (enabled && !enabledSeen_) {
        enabledSeen_ = true;
        CallHook(this, [&] { OnEnable(); });
    } else if (!enabled && enabledSeen_) {
        enabledSeen_ = false;
        CallHook(this, [&] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->ActiveInHierarchy() || destroying_) {
        // Matches the rule that a routine never runs on an inactive owner.
        Logger::Warning("Routine not started: '" + owner_->Name() +
                        "' is inactive or being destroyed");
        return {};
    }
    return World::Get().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    World::Get().StopRoutinesOf(*this);
}

}  // namespace engine
