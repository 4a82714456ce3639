/*
 * Finds or creates the run's ad service in the engine's registry, and logs failures of event
 * handlers.
 */
#include "sdk/AdMediationSdk.h"

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "sdk/AdMediationStandIn.h"

namespace sdk {

using namespace engine;

namespace detail {
// Call it while the exception is being handled.
void LogSdkHandlerFailure(std::string_view eventName) {
    Logger::Exception("[AdMediation] handler of '" + std::string(eventName) +
                      "' failed: " + DescribeCurrentException());
}
}  // namespace detail

std::shared_ptr<AdMediationSdk> AdMediationSdk::Current() {
    auto sdk = Engine::FindService<AdMediationSdk>();
    if (!sdk) {
        sdk = std::make_shared<AdMediationStandIn>();
        // Registered as well as returned, so later calls find this instance and its subscribers.
        Engine::ReplaceService<AdMediationSdk>(sdk);
    }
    return sdk;
}

void AdMediationSdk::Install(std::shared_ptr<AdMediationSdk> sdk) {
    Engine::ReplaceService<AdMediationSdk>(std::move(sdk));
}

}  // namespace sdk
