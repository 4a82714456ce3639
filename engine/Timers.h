#pragma once
// One-shot timers and frame callbacks, optionally tied to a component's lifetime. Built on
// routines, so they fire in the routine phase of the frame. A timer without an owner runs until
// it fires or is disposed of, or the run ends. With an owner, the lifetime says when it is dropped
// without firing:
//   UntilDeactivated  when the owner is destroyed or its object is deactivated (like a routine);
//   UntilDestroyed    only when the owner is destroyed: it goes on, and fires, while the object is
//                     inactive (a timed despawn whose object a pool deactivates and reuses).
#include <functional>

#include "engine/Routine.h"

namespace engine {

class Component;

enum class TimerLifetime { UntilDeactivated, UntilDestroyed };

class TimerHandle {
  public:
    TimerHandle() = default;
    explicit TimerHandle(RoutineHandle r) : routine_(r) {}
    void Dispose() { routine_.Stop(); }
    bool IsActive() const { return routine_.IsRunning(); }

  private:
    RoutineHandle routine_;
};

class Timers {
  public:
    // Calls `action` once after `seconds` of game time (real time when `realTime`).
    static TimerHandle Once(float seconds, std::function<void()> action, Component* owner = nullptr,
                            bool realTime = false,
                            TimerLifetime lifetime = TimerLifetime::UntilDeactivated);
    // Calls `action` once in the next frame.
    static TimerHandle NextFrame(std::function<void()> action, Component* owner = nullptr,
                                 TimerLifetime lifetime = TimerLifetime::UntilDeactivated);
};

}  // namespace engine
