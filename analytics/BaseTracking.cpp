#include "analytics/BaseTracking.h"

#include "engine/Logger.h"
#include "player/PlayerRecordHost.h"
#include "sdk/AnalyticsSdk.h"

HARBOUR_COMPONENT(BaseTracking) {}

bool BaseTracking::IsValidTracking() {
    const PlayerRecordHost* host = PlayerRecordHost::Current();
    return !(host && host->IsEditor());
}

void BaseTracking::SetIsReady(bool ready) {
    std::lock_guard lock(readiness_->handOver);
    readiness_->ready = ready;
}

void BaseTracking::Init() {
    auto sdk = sdk::AnalyticsSdk::Current();
    _firebase = std::make_shared<BrenmoorFirebaseTracking>(sdk, readiness_, this);
    // The continuation may run on the service's worker thread, after this component is gone: it
    // keeps the wrapper (and through it the readiness) alive and touches nothing else.
    sdk->CheckAndFixDependenciesAsync([wrapper = _firebase](sdk::DependencyStatus status) {
        if (status == sdk::DependencyStatus::Available) {
            wrapper->BecomeReady();
        } else {
            engine::Logger::Error("Could not resolve all Firebase dependencies: " +
                                  std::string(sdk::DependencyStatusName(status)));
        }
    });
}
