// The analytics service of a build without threads (the web build): its dependency check reports
// from the frame once its delay of the run's real time has passed, on the main thread, and the
// bootstrap's hand-over of the cache happens there. Run natively with the mode asked for.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "sdk/AnalyticsStandIn.h"

namespace {

sdk::AnalyticsStandInSettings MainThread(double seconds, bool hold = false) {
    sdk::AnalyticsStandInSettings s;
    s.mainThread = true;
    s.checkSeconds = seconds;
    s.holdCheck = hold;
    s.writeFile = false;
    return s;
}

std::vector<std::string> Wins(const std::vector<sdk::AnalyticsRecord>& events) {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(std::get<std::string>(e.params.at(0).value));
    return out;
}

TEST(AnalyticsMainThread, TheCheckReportsFromTheFrameAfterItsDelayAndTheCacheGoesOutOnce) {
    engine::HeadlessRun run;  // 60 frames a second of real time
    auto service = std::make_shared<sdk::AnalyticsStandIn>(MainThread(0.25));
    sdk::AnalyticsSdk::Install(service);
    auto& tracking = engine::SceneObject::Create("Tracking").AddComponent<BaseTracking>();
    tracking.Init();
    auto& fb = *tracking.firebase();
    fb.CompleteLevel("1");
    fb.CompleteLevel("2");

    run.Step(10);  // a sixth of a second: not yet
    EXPECT_FALSE(tracking.IsReady());
    EXPECT_EQ(service->ChecksCompleted(), 0);
    EXPECT_TRUE(service->Events().empty());
    fb.CompleteLevel("3");

    run.Step(10);
    ASSERT_TRUE(tracking.IsReady());
    EXPECT_EQ(service->ChecksCompleted(), 1);
    fb.CompleteLevel("4");
    run.Step(30);
    EXPECT_EQ(Wins(service->Events()), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(AnalyticsMainThread, AHeldCheckWaitsForItsReleaseAndWaitingNeverBlocks) {
    engine::HeadlessRun run;
    auto service = std::make_shared<sdk::AnalyticsStandIn>(MainThread(0, true));
    sdk::AnalyticsSdk::Install(service);
    int reports = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    service->CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) {
        EXPECT_EQ(s, sdk::DependencyStatus::Available);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++reports;
    });
    run.Step(120);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(service->WaitForChecks(std::chrono::seconds(30)));  // answers at once
    service->ReleaseCheck();
    EXPECT_TRUE(service->WaitForChecks());
    run.Step(5);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(service->ChecksCompleted(), service->ChecksStarted());
}

TEST(AnalyticsMainThread, AContinuationThatStartsAnotherCheckAndTheRunsEndDropNothingTwice) {
    int reports = 0;
    {
        engine::HeadlessRun run;
        auto service = std::make_shared<sdk::AnalyticsStandIn>(MainThread(0.1));
        sdk::AnalyticsSdk::Install(service);
        service->CheckAndFixDependenciesAsync([&, service](sdk::DependencyStatus) {
            ++reports;
            service->CheckAndFixDependenciesAsync([&](sdk::DependencyStatus) { ++reports; });
        });
        run.Step(9);  // the first reports; the second is started with its own delay
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(service->ChecksStarted(), 2);
        // The run ends before the second one's delay is over: it is dropped, not reported.
    }
    EXPECT_EQ(reports, 1);
}

}  // namespace
