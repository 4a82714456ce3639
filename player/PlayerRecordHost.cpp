/*
 * Keeps the installed host in a function-local static, shared by Current and Install and emptied
 * by a run reset.
 */
#include "player/PlayerRecordHost.h"

#include "engine/Engine.h"

namespace {
std::shared_ptr<PlayerRecordHost>& Slot() {
    static std::shared_ptr<PlayerRecordHost> host;
    // Static, so later calls register no second reset.
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { host.reset(); });
        return true;
    }();
    (void)registered;
    return host;
}
}  // namespace

PlayerRecordHost* PlayerRecordHost::Current() {
    return Slot().get();
}

void PlayerRecordHost::Install(std::shared_ptr<PlayerRecordHost> host) {
    Slot() = std::move(host);
}
