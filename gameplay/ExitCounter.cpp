/*
 * Holds the counter in per-run state; the shared pointer there keeps it alive while it is
 * installed.
 */
#include "gameplay/ExitCounter.h"

#include "engine/Engine.h"

namespace {
struct Installed {
    std::shared_ptr<ExitCounter> counter;
};
}  // namespace

ExitCounter* ExitCounter::Current() {
    return engine::RunState<Installed>().counter.get();
}

void ExitCounter::Install(std::shared_ptr<ExitCounter> counter) {
    engine::RunState<Installed>().counter = std::move(counter);
}
