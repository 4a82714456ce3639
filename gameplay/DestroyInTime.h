#pragma once
// DestroyInTime: a timed despawn for pooled effects. Each time the component is enabled (every
// spawn from the object pool) a one-shot timer of `time` seconds of game time starts, replacing
// a running one; when it fires, the object goes back to the scene's object pool. The timer belongs
// to the component and is dropped only when the component is destroyed: it runs on while the pool
// holds the object inactive. A copy that is inactive when the timer fires (something else took it
// back) is left alone, so a copy is never returned twice for one spawn.
#include <optional>

#include "engine/Component.h"
#include "engine/Timers.h"

class DestroyInTime : public engine::Component {
  public:
    float time = 1.0f;                               // seconds; from the effect's asset
    std::optional<engine::TimerHandle> IRandomPath;  // the running timer, if any

    void SetTimeDestroy(float seconds);

    void OnEnable() override;

  private:
    void StartTimer();
};
