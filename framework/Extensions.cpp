/*
 * Runs a callback after a delay by starting a coroutine on the given component; the coroutine
 * holds the callback by value, so it outlasts the starting call.
 */
#include "framework/Extensions.h"

#include "engine/Time.h"

engine::RoutineHandle Extensions::StartDelayMethod(engine::Component& component, float time, Action callback) {
    return component.StartRoutine(Delay(time, std::move(callback)));
}

engine::Routine Extensions::Delay(float time, Action callback) {
    co_await engine::WaitForSeconds{time};
    if (callback) callback();
}

engine::RoutineHandle Extensions::StartDelayMethodRealTime(engine::Component& component, float time,
                                                           Action callback) {
    return component.StartRoutine(DelayReal(time, std::move(callback)));
}

engine::Routine Extensions::DelayReal(float time, Action callback) {
    // One fixed deadline: 0.5 s started at 10.0 fires at the first check that reads 10.5 or later.
    const double end = engine::Time::RealtimeSinceStartup() + time;
    while (engine::Time::RealtimeSinceStartup() < end) co_await engine::NextFrame{};
    if (callback) callback();
}
