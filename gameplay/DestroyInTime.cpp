/*
 * Runs a one-shot countdown that retires its object, restarted by enabling the component or by
 * setting a new time.
 */
#include "gameplay/DestroyInTime.h"

#include "engine/SceneObject.h"
#include "framework/SmartPool.h"

HARBOUR_COMPONENT(DestroyInTime) {
    r.Field("time", &DestroyInTime::time);
}

// The countdown starts over: setting 2 seconds after 0.9 have passed leaves 2, not 1.1.
void DestroyInTime::SetTimeDestroy(float seconds) {
    time = seconds;
    StartTimer();
}

void DestroyInTime::OnEnable() {
    StartTimer();
}

void DestroyInTime::StartTimer() {
    if (IRandomPath) IRandomPath->Dispose();
    IRandomPath = engine::Timers::Once(
        time,
        [this] {
            // Cleared first, so a later StartTimer finds no spent handle to dispose.
            IRandomPath.reset();
            engine::SceneObject& copy = Owner();
            if (!copy.ActiveSelf() || copy.IsDestroying()) return;
            if (SmartPool* pool = SmartPool::Find())
                pool->Despawn(copy);
            else
                copy.SetActive(false);  // no pool in the scene: as the pool does for a stranger
        },
        this, false, engine::TimerLifetime::UntilDestroyed);
}
