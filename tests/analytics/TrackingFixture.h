#pragma once
// A run with a local analytics service whose dependency check waits until the test releases it,
// and a bootstrap made from the game's "Managers/BaseTracking" asset.
#include <gtest/gtest.h>

#include <memory>

#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
#include "engine/sdk/AnalyticsStandIn.h"

class TrackingTest : public testing::Test {
  protected:
    explicit TrackingTest(engine::AnalyticsStandInSettings settings = Held()) {
        sdk = std::make_shared<engine::AnalyticsStandIn>(settings);
        engine::AnalyticsSdk::Install(sdk);
    }

    static engine::AnalyticsStandInSettings Held() {
        engine::AnalyticsStandInSettings s;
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

    static std::vector<std::string> Names(const std::vector<engine::AnalyticsRecord>& records) {
        std::vector<std::string> out;
        for (auto& r : records) out.push_back(r.name);
        return out;
    }

    engine::HeadlessRun run;
    std::shared_ptr<engine::AnalyticsStandIn> sdk;
    BaseTracking* tracking = nullptr;
};
