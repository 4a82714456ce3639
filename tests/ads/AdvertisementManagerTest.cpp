// The do-nothing base of the ad bridge: a game without an ad service still runs.
#include <gtest/gtest.h>

#include "ads/AdsType.h"
#include "ads/AdvertisementManager.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"

// Shows that each call on the base class can be made with no ad service behind it. A video counts
// as watched at once, readiness stays false until it is set by hand, and the remaining calls leave
// nothing behind.
TEST(AdvertisementManager, TheBaseFinishesAVideoAtOnceAndOffersNothingElse) {
    engine::HeadlessRun run;
    auto& base = engine::SceneObject::Create("Ads").AddComponent<AdvertisementManager>();
    EXPECT_EQ(AdvertisementManager::Instance(), &base);  // adopted from the scene
    // The app key comes only from the asset's content; the code holds none.
    EXPECT_TRUE(base.freeIronSourceAppKey.empty());
    EXPECT_TRUE(base.iosIronSourceAppKey.empty());

    int finished = 0, failed = 0, skipped = 0;
    // Each action raises its own counter, and no frame is stepped before the checks, so finished
    // has to run inside the call itself.
    base.ShowVideo(
        AdsPlacement::ADS_MAIN, [&] { ++finished; }, [&] { ++failed; }, [&] { ++skipped; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed + skipped, 0);
    base.ShowVideo(
        AdsPlacement::ADS_ELITE, nullptr, [&] { ++failed; }, nullptr);  // no finished: nothing
    EXPECT_EQ(failed, 0);

    EXPECT_FALSE(base.IsReadyVideo());
    EXPECT_FALSE(base.IsLoadedInterstitial());
    EXPECT_FALSE(base.TestMode());
    base.Init();
    base.RequestInterstitial();
    base.RequestVideo();
    base.ShowInterstitial();
    base.LoadAds();
    base.LoadBanner();
    base.DestroyBanner();
    // Three frames give deferred work time to surface before readiness is read again.
    run.Step(3);
    EXPECT_FALSE(base.IsLoadedInterstitial());

    // The properties are stored values in the base.
    base.SetTestMode(true);
    base.SetIsReadyVideo(true);
    base.SetIsLoadedInterstitial(true);
    EXPECT_TRUE(base.TestMode());
    EXPECT_TRUE(base.IsReadyVideo());
    EXPECT_TRUE(base.IsLoadedInterstitial());
}

TEST(AdvertisementManager, PlacementNamesByIndex) {
    engine::HeadlessRun run;
    auto& base = engine::SceneObject::Create("Ads").AddComponent<AdvertisementManager>();
    // The table has four names, at indexes 0 to 3, while ADS_ELITE is 4. That placement lies one
    // past the end, so a lookup has to check the range before it indexes.
    EXPECT_EQ(base.ADS_PLACE, (std::vector<std::string>{"rewardedVideo", "ads_endgame",
                                                        "ads_power_up", "ads_revive"}));
    EXPECT_EQ(static_cast<int>(AdsPlacement::ADS_ELITE), 4);
}

TEST(AdsType, NamesAreTheAnalyticsAdTypes) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    EXPECT_EQ(AdsTypeName(AdsType::Rewarded), "Rewarded");
    // The spelling is matched letter for letter; changing it in the name function alone breaks
    // this check.
    EXPECT_EQ(AdsTypeName(AdsType::Intersititial), "Intersititial");
    EXPECT_EQ(log.Lines().size(), 0u);
    // A value outside the enum falls back to its decimal number and leaves a warning, so 7 gives
    // the text 7.
    EXPECT_EQ(AdsTypeName(static_cast<AdsType>(7)), "7");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown ad type 7"));
}
