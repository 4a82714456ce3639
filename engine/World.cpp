#include "engine/World.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Errors.h"

namespace engine {

namespace detail {
World* gWorld = nullptr;
}  // namespace detail

World& World::Get() {
    if (!detail::gWorld)
        throw InvalidOperationException(
            "No engine run. Start one with engine::Engine::Start() (tests: engine::HeadlessRun).");
#ifndef NDEBUG
    // The engine is not locked: every call must come from the thread that started the run.
    if (std::this_thread::get_id() != detail::gWorld->mainThread) {
        std::fputs(
            "engine: called from a thread other than the one that started the run. The engine is "
            "main-thread only: hand the work to the main thread (a flag read in a component's "
            "OnUpdate, a routine's WaitUntil) instead of calling the engine from a worker.\n",
            stderr);
        std::abort();
    }
#endif
    return *detail::gWorld;
}

World* World::Current() {
    return detail::gWorld;
}

}  // namespace engine
