#pragma once
// The run's SDKs as the game's suites script them: an ad service and an analytics service,
// installed as the run's (sdk::AdMediationSdk::Install, sdk::AnalyticsSdk::Install) when this is
// made. Make it after the run has started: a fixture declares it after its engine::HeadlessRun.
//
// The quick settings: ads answer a load in 0.1 s of the headless clock; analytics answers its
// start-up check at once and writes no file. A suite that needs other latencies starts from them.
#include <memory>

#include "sdk/AdMediationStandIn.h"
#include "sdk/AnalyticsStandIn.h"

namespace support {

sdk::AdMediationStandInSettings QuickAds();
sdk::AnalyticsStandInSettings QuickAnalytics();

struct StandIns {
    explicit StandIns(const sdk::AdMediationStandInSettings& adSettings = QuickAds(),
                      const sdk::AnalyticsStandInSettings& analyticsSettings = QuickAnalytics());

    std::shared_ptr<sdk::AdMediationStandIn> ads;
    std::shared_ptr<sdk::AnalyticsStandIn> analytics;
};

}  // namespace support
