#include "engine/Timers.h"

#include "engine/Component.h"

namespace engine {

namespace {
Routine OnceRoutine(float seconds, bool realTime, std::function<void()> action) {
    if (realTime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    if (action) action();
}
Routine NextFrameRoutine(std::function<void()> action) {
    co_await engine::NextFrame{};
    if (action) action();
}
}  // namespace

TimerHandle Timers::Once(float seconds, std::function<void()> action, Component* owner,
                         bool realTime) {
    return TimerHandle(StartRoutine(OnceRoutine(seconds, realTime, std::move(action)), owner));
}

TimerHandle Timers::NextFrame(std::function<void()> action, Component* owner) {
    return TimerHandle(StartRoutine(NextFrameRoutine(std::move(action)), owner));
}

}  // namespace engine
