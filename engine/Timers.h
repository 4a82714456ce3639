#pragma once
// One-shot timers and frame callbacks, optionally tied to a component's lifetime: a timer whose
// owner is destroyed (or whose owner's object is deactivated) is dropped without firing. Built on
// routines, so they fire in the routine phase of the frame.
#include <functional>

#include "engine/Routine.h"

namespace engine {

class Component;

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
                            bool realTime = false);
    // Calls `action` once in the next frame.
    static TimerHandle NextFrame(std::function<void()> action, Component* owner = nullptr);
};

}  // namespace engine
