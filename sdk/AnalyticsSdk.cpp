#include "sdk/AnalyticsSdk.h"

#include "engine/Engine.h"
#include "sdk/AnalyticsStandIn.h"

namespace sdk {

using namespace engine;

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
    // Reached only by a value outside the enumerators, such as one cast from an integer; it reads
    // as the catch-all status.
    return "UnavailableOther";
}

std::shared_ptr<AnalyticsSdk> AnalyticsSdk::Current() {
    auto sdk = Engine::FindService<AnalyticsSdk>();
    if (!sdk) {
        sdk = std::make_shared<AnalyticsStandIn>();
        Engine::ReplaceService<AnalyticsSdk>(sdk);
    }
    return sdk;
}

void AnalyticsSdk::Install(std::shared_ptr<AnalyticsSdk> sdk) {
    Engine::ReplaceService<AnalyticsSdk>(std::move(sdk));
}

}  // namespace sdk
