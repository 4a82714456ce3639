#include "tests/support/game/StandIns.h"

namespace support {

sdk::AdMediationStandInSettings QuickAds() {
    // Only the load time differs from the default settings.
    sdk::AdMediationStandInSettings s;
    s.loadSeconds = 0.1;
    return s;
}

sdk::AnalyticsStandInSettings QuickAnalytics() {
    sdk::AnalyticsStandInSettings s;
    s.checkSeconds = 0;
    s.writeFile = false;
    return s;
}

StandIns::StandIns(const sdk::AdMediationStandInSettings& adSettings,
                   const sdk::AnalyticsStandInSettings& analyticsSettings)
    : ads(std::make_shared<sdk::AdMediationStandIn>(adSettings)),
      analytics(std::make_shared<sdk::AnalyticsStandIn>(analyticsSettings)) {
    sdk::AdMediationSdk::Install(ads);
    sdk::AnalyticsSdk::Install(analytics);
}

}  // namespace support
