#pragma once
// A run with a simulated ad service (short latencies, so a video plays in a fraction of a second of
// the headless clock) and a local analytics service whose check reports at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdvertisementService.h"
#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
#include "tests/support/game/StandIns.h"

class AdsTest : public testing::Test {
  protected:
    static sdk::AdMediationStandInSettings AdSettings() {
        sdk::AdMediationStandInSettings s = support::QuickAds();
        s.retrySeconds = 1.0;
        s.videoSeconds = 0.5;
        s.closedEarlySeconds = 0.2;
        s.interstitialSeconds = 0.3;
        return s;
    }
    // The analytics file is written: the ads' tests read what reached it.
    static sdk::AnalyticsStandInSettings AnalyticsSettings() {
        sdk::AnalyticsStandInSettings a = support::QuickAnalytics();
        a.writeFile = true;
        return a;
    }

    // The bridge from the game's asset (which starts the ad service as it is made).
    AdvertisementService& Bridge() {
        auto* bridge = dynamic_cast<AdvertisementService*>(AdvertisementManager::Instance());
        EXPECT_NE(bridge, nullptr);
        return *bridge;
    }

    void StartAnalytics() {
        BaseTracking::Instance()->Init();
        ASSERT_TRUE(analytics->WaitForChecks());
    }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return engine::Engine::StepUntil(done, maxFrames);
    }

    // Steps until the service has raised `event` (by its name) `times` times in all.
    bool StepUntilRaised(const std::string& event, int times = 1) {
        return StepUntil([&] { return Raised(event) >= times; });
    }
    int Raised(const std::string& event) const { return ads->RaisedCount(event); }

    std::vector<sdk::AnalyticsRecord> Impressions() const {
        std::vector<sdk::AnalyticsRecord> out;
        for (auto& e : analytics->Events())
            if (e.name == "ads_impression") out.push_back(e);
        return out;
    }

    engine::HeadlessRun run;
    support::StandIns standIns{AdSettings(), AnalyticsSettings()};
    std::shared_ptr<sdk::AdMediationStandIn> ads = standIns.ads;
    std::shared_ptr<sdk::AnalyticsStandIn> analytics = standIns.analytics;
};
