/*
 * Holds the current analytics service in one shared slot and gives dependency states their names.
 * Current fills an empty slot on demand, Install replaces what is there, and both first make sure
 * that the engine's run reset will empty the slot.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include "engine/Engine.h"
#include "engine/sdk/AnalyticsStandIn.h"

namespace engine {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // A value that matches no case gets the general name.
    return "UnavailableOther";
}

namespace {
std::shared_ptr<AnalyticsSdk>& Slot() {
    static std::shared_ptr<AnalyticsSdk> slot;
    return slot;
}

// The service's worker threads must be finished before the run lets go of it, so the reset shuts
// it down first; a run never inherits the previous run's service.
void EnsureRunReset() {
    // The static's initializer runs once, so repeated calls add a single reset hook.
    static const bool registered = [] {
        Engine::AddRunReset([] {
            // The slot is emptied before Shutdown, so a Current call made meanwhile does not
            // return the service that is closing.
            auto old = std::move(Slot());
            Slot().reset();
            if (old) old->Shutdown();
        });
        return true;
    }();
    (void)registered;
}
}  // namespace

std::shared_ptr<AnalyticsSdk> AnalyticsSdk::Current() {
    EnsureRunReset();
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<AnalyticsStandIn>();
    return slot;
}

void AnalyticsSdk::Install(std::shared_ptr<AnalyticsSdk> sdk) {
    EnsureRunReset();
    auto old = std::move(Slot());
    Slot() = std::move(sdk);
    // Installing the service already in place must not shut it down. Installing null leaves the
    // slot empty until Current fills it.
    if (old && old != Slot()) old->Shutdown();
}

}  // namespace engine
