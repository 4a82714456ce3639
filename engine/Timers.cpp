/*
 * Each timer is a small coroutine that waits once and then calls its action. Begin hands it to the
 * World's routine list, and the returned handle stops or queries that routine.
 */
#include "engine/Timers.h"

#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

namespace {
// The action is taken by value so that the coroutine's frame owns it: the frame outlives the call
// that made it, and a reference would dangle.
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

TimerHandle Begin(Routine routine, Component* owner, TimerLifetime lifetime) {
    if (owner && lifetime == TimerLifetime::UntilDestroyed) {
        // Started on an inactive object, too: only the owner's destruction drops it.
        if (owner->IsDestroying()) return {};
        // The last argument is keepOnDeactivate, which makes StopRoutinesOf pass over this routine
        // when the owner is merely deactivated.
        return TimerHandle(World::Get().Start(std::move(routine), owner, true));
    }
    return TimerHandle(StartRoutine(std::move(routine), owner));
}
}  // namespace

TimerHandle Timers::Once(float seconds, std::function<void()> action, Component* owner,
                         bool realTime, TimerLifetime lifetime) {
    return Begin(OnceRoutine(seconds, realTime, std::move(action)), owner, lifetime);
}

TimerHandle Timers::NextFrame(std::function<void()> action, Component* owner,
                              TimerLifetime lifetime) {
    return Begin(NextFrameRoutine(std::move(action)), owner, lifetime);
}

}  // namespace engine
