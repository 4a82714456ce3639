#pragma once
// A run with a local analytics service whose dependency check waits until the test releases it,
// and a bootstrap made from the game's "Managers/BaseTracking" asset.
#include <gtest/gtest.h>

#include <memory>

#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
#include "sdk/AnalyticsStandIn.h"

class TrackingTest : public testing::Test {
  protected:
    explicit TrackingTest(sdk::AnalyticsStandInSettings settings = Held()) {
        sdk = std::make_shared<sdk::AnalyticsStandIn>(settings);
        sdk::AnalyticsSdk::Install(sdk);
    }

    static sdk::AnalyticsStandInSettings Held() {
        sdk::AnalyticsStandInSettings s;
        s.holdCheck = true;
        s.checkSeconds = 0;
        return s;
    }

    // Starts the bootstrap and returns its wrapper.
    BrenmoorFirebaseTracking& Start() {
        tracking = BaseTracking::Instance();
        EXPECT_NE(tracking, nullptr);
        tracking->Init();
        EXPECT_NE(tracking->firebase(), nullptr);
        return *tracking->firebase();
    }

    // Lets the check report and waits for its continuation.
    void CompleteCheck() {
        sdk->ReleaseCheck();
        ASSERT_TRUE(sdk->WaitForChecks());
    }

    static std::vector<std::string> Names(const std::vector<sdk::AnalyticsRecord>& records) {
        std::vector<std::string> out;
        for (auto& r : records) out.push_back(r.name);
        return out;
    }

    engine::HeadlessRun run;
    std::shared_ptr<sdk::AnalyticsStandIn> sdk;
    BaseTracking* tracking = nullptr;
};
