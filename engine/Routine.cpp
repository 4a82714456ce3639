#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

namespace detail {
double GameClock() {
    return World::Get().gameTime;
}
double RealClock() {
    // Real time moves within a frame on the desktop; read the platform's clock, not the frame's.
    World& w = World::Get();
    return w.platform->RealTime() - w.realStart;
}
}  // namespace detail

bool RoutineHandle::IsRunning() const {
    World* w = World::Current();
    return id_ && w && w->RoutineRunning(id_);
}

void RoutineHandle::Stop() {
    if (World* w = World::Current(); w && id_) w->StopRoutine(id_);
}

RoutineHandle StartRoutine(Routine routine, Component* owner) {
    if (owner) return owner->StartRoutine(std::move(routine));
    return World::Get().Start(std::move(routine), nullptr);
}

}  // namespace engine
