// The hand-over of the cache when the layer becomes ready: the main thread keeps logging while the
// service's worker thread marks the layer ready and sends the cache. Every event must arrive
// exactly once and in the order it was logged. Run repeatedly, and under ThreadSanitizer
// (scripts/test.sh --tsan), so that an unguarded hand-over shows up as a race or a lost event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/BaseTracking.h"
#include "engine/Engine.h"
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
