// The hand-over of the cache when the layer becomes ready: the main thread keeps logging while the
// service's worker thread marks the layer ready and sends the cache. Every event must arrive
// exactly once and in the order it was logged. Run repeatedly, and under ThreadSanitizer
// (scripts/test.sh --tsan), so that an unguarded hand-over shows up as a race or a lost event.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "sdk/AnalyticsStandIn.h"

namespace {
constexpr int kRepeats = 150;
constexpr int kBeforeRelease = 40;
constexpr int kAfterReady = 20;
constexpr int kMaxDuring = 200000;  // bounds the loop if the check never reports
}  // namespace

TEST(AnalyticsHandOver, NoEventIsLostOrSentTwiceWhileTheLayerBecomesReady) {
    int loggedDuringHandOver = 0;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        engine::HeadlessRun run;
        sdk::AnalyticsStandInSettings s;
        s.holdCheck = true;
        s.checkSeconds = 0;
        s.writeFile = repeat % 10 == 0;  // the file path too, now and then
        s.keepRecords =
            std::numeric_limits<std::size_t>::max();  // every event stays to be looked at
        auto sdk = std::make_shared<sdk::AnalyticsStandIn>(s);
        sdk::AnalyticsSdk::Install(sdk);

        auto& tracking = engine::SceneObject::Create("Tracking").AddComponent<BaseTracking>();
        tracking.Init();
        auto& fb = *tracking.firebase();

        int next = 0;
        auto logOne = [&] { fb.CompleteLevel(std::to_string(next++)); };
        for (int i = 0; i < kBeforeRelease; ++i) logOne();

        sdk->ReleaseCheck();
        // Keep logging until the worker has marked the layer ready: these calls race the hand-over.
        int during = 0;
        while (!tracking.IsReady() && during < kMaxDuring) {
            logOne();
            ++during;
        }
        ASSERT_TRUE(tracking.IsReady()) << "repeat " << repeat;
        loggedDuringHandOver += during;
        for (int i = 0; i < kAfterReady; ++i) logOne();
        ASSERT_TRUE(sdk->WaitForChecks());

        auto events = sdk->Events();
        ASSERT_EQ(static_cast<int>(events.size()), next) << "repeat " << repeat;
        for (int i = 0; i < next; ++i) {
            ASSERT_EQ(std::get<std::string>(events[i].params.at(0).value), std::to_string(i))
                << "repeat " << repeat << ", event " << i;
        }
    }
    // The loop above logged while the hand-over was under way (reported, not asserted: how many
    // depends on the scheduler).
    RecordProperty("loggedDuringHandOver", loggedDuringHandOver);
}

namespace {
// A service that refuses one event, as a real one may for a name or text it cannot take.
class RefusingStandIn : public sdk::AnalyticsStandIn {
  public:
    using AnalyticsStandIn::AnalyticsStandIn;
    void LogEvent(std::string_view name,
                  const std::vector<sdk::AnalyticsParameter>& parameters) override {
        for (auto& p : parameters)
            if (auto* text = std::get_if<std::string>(&p.value); text && *text == "refused")
                throw std::runtime_error("the service refused the event");
        AnalyticsStandIn::LogEvent(name, parameters);
    }
};
}  // namespace

// A cached event that the service refuses is logged and the others of the cache still go, in
// order.
TEST(AnalyticsHandOver, AnEventTheServiceRefusesDoesNotStopTheRestOfTheCache) {
    engine::HeadlessRun run;
    sdk::AnalyticsStandInSettings s;
    s.holdCheck = true;
    s.checkSeconds = 0;
    auto service = std::make_shared<RefusingStandIn>(s);
    sdk::AnalyticsSdk::Install(service);
    auto& tracking = engine::SceneObject::Create("Tracking").AddComponent<BaseTracking>();
    tracking.Init();
    auto& fb = *tracking.firebase();
    for (const char* level : {"1", "refused", "2", "refused", "3"}) fb.CompleteLevel(level);
    engine::LogCapture log;
    service->ReleaseCheck();
    ASSERT_TRUE(service->WaitForChecks());
    ASSERT_TRUE(tracking.IsReady());
    std::vector<std::string> sent;
    for (auto& e : service->Events()) sent.push_back(std::get<std::string>(e.params.at(0).value));
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not be sent"), 2);
}
