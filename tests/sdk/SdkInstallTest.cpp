// The SDKs are run services: a front-end or a test gives its own in the run settings, the run makes
// the stand-ins on first use otherwise, the ad service raises its events from the frame loop, and
// the analytics service's worker is finished when the run ends.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "sdk/AdMediationStandIn.h"
#include "sdk/AnalyticsStandIn.h"

using namespace engine;

TEST(SdkInstall, ServicesGivenInTheRunSettingsAreTheRunsAndTheOthersAreMadeOnFirstUse) {
    auto ads = std::make_shared<sdk::AdMediationStandIn>();
    RunSettings settings;
    settings.services = {ads};
    HeadlessRun run(settings);
    EXPECT_EQ(sdk::AdMediationSdk::Current(), ads);
    auto analytics = sdk::AnalyticsSdk::Current();
    ASSERT_NE(analytics, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<sdk::AnalyticsStandIn>(analytics), nullptr);
    EXPECT_EQ(sdk::AnalyticsSdk::Current(), analytics);  // made once
    sdk::AdMediationSdk::Install(nullptr);               // back to a default stand-in
    EXPECT_NE(sdk::AdMediationSdk::Current(), ads);
}

TEST(SdkInstall, TheAdServiceRaisesItsEventsFromTheFrameLoop) {
    auto ads = std::make_shared<sdk::AdMediationStandIn>();
    RunSettings settings;
    settings.services = {ads};
    HeadlessRun run(settings);
    int ready = 0;
    ads->Events().interstitialAdReady.Subscribe([&] { ++ready; });
    ads->Init("app-key", {std::string(sdk::AdMediationSdk::INTERSTITIAL)});
    ads->LoadInterstitial();
    EXPECT_TRUE(Engine::StepUntil([&] { return ready > 0; }, 600));
    EXPECT_EQ(ready, 1);
}

TEST(SdkInstall, TheAnalyticsWorkerIsFinishedWhenTheRunEnds) {
    sdk::AnalyticsStandInSettings held;
    held.holdCheck = true;  // the worker would wait for ever
    auto analytics = std::make_shared<sdk::AnalyticsStandIn>(held);
    bool continued = false;
    {
        RunSettings settings;
        settings.services = {analytics};
        HeadlessRun run(settings);
        analytics->CheckAndFixDependenciesAsync([&](sdk::DependencyStatus) { continued = true; });
        EXPECT_EQ(analytics->ChecksStarted(), 1);
    }
    EXPECT_EQ(analytics->ChecksCompleted(), 1);  // joined at the end of the run
    EXPECT_FALSE(continued);                     // a check not yet reported is dropped
}

TEST(SdkInstall, TheAnalyticsFileIsNamedAndStampedByThePlatformsWallClock) {
    HeadlessRun run;
    run.Platform().SetWallClock({1735689600LL * 1000000 + 250000, 2 * 3600});  // .25 s past
    auto analytics = std::make_shared<sdk::AnalyticsStandIn>();
    sdk::AnalyticsSdk::Install(analytics);
    analytics->SetAnalyticsCollectionEnabled(true);
    run.Step(60);  // a second later
    analytics->LogEvent("stage_end", {{"win", "3"}});
    const auto path = analytics->FilePath();
    EXPECT_EQ(path.filename().string(), "analytics-2025-01-01_02-00-00.jsonl");  // local time
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find(R"("time":"2025-01-01T00:00:00.250Z")"), std::string::npos) << first;
    EXPECT_NE(second.find(R"("time":"2025-01-01T00:00:01.250Z")"), std::string::npos) << second;
}
