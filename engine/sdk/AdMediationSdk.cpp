#include "engine/sdk/AdMediationSdk.h"

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/sdk/AdMediationStandIn.h"

namespace engine {

namespace detail {
void LogSdkHandlerFailure(std::string_view eventName) {
    Logger::Exception("[AdMediation] handler of '" + std::string(eventName) +
                      "' failed: " + DescribeCurrentException());
}
}  // namespace detail

namespace {
std::shared_ptr<AdMediationSdk>& Slot() {
    static std::shared_ptr<AdMediationSdk> slot;
    return slot;
}

void EnsureRunReset() {
    static const bool registered = [] {
        Engine::AddRunReset([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
}

// The service raises its events from its update, once per frame; a service that was never asked
// for is not created by the frame loop.
[[maybe_unused]] const bool kUpdateHook = Engine::AddPhaseHook(Engine::Phase::Update, [] {
    if (auto sdk = Slot()) sdk->Update();
});
}  // namespace

std::shared_ptr<AdMediationSdk> AdMediationSdk::Current() {
    EnsureRunReset();
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<AdMediationStandIn>();
    return slot;
}

void AdMediationSdk::Install(std::shared_ptr<AdMediationSdk> sdk) {
    EnsureRunReset();
    Slot() = std::move(sdk);
}

}  // namespace engine
