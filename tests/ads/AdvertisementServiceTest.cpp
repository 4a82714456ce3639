#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AdsFixture.h"
#include "engine/Assets.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"

using sdk::AdMediationSdk;
using sdk::RewardedEnding;

namespace {
struct Outcomes {
    int finished = 0, failed = 0, skipped = 0;
    AdvertisementManager::Action Finished() {
        return [this] { ++finished; };
    }
    AdvertisementManager::Action Failed() {
        return [this] { ++failed; };
    }
    AdvertisementManager::Action Skipped() {
        return [this] { ++skipped; };
    }
    std::tuple<int, int, int> All() const { return {finished, failed, skipped}; }
};

std::string ContentAppKey() {
    std::ifstream in(engine::Assets::ContentRoot() / "Managers/AdvertisementManager.json");
    auto doc = engine::Json::parse(in);
    return doc["objects"][0]["components"][0]["fields"]["freeIronSourceAppKey"];
}
}  // namespace

using AdvertisementServiceTest = AdsTest;

TEST_F(AdvertisementServiceTest, TheAssetStartsTheServiceOnceWithTheConfiguredKey) {
    engine::LogCapture log;
    auto& bridge = Bridge();
    EXPECT_EQ(bridge.Owner().Name(), "(singleton) AdvertisementManager");
    EXPECT_TRUE(bridge.isInit);
    EXPECT_FALSE(ContentAppKey().empty());
    EXPECT_EQ(ads->AppKey(), ContentAppKey());
    EXPECT_EQ(bridge.IronSourceAppKey(), ContentAppKey());
    EXPECT_EQ(ads->StartedUnits(),
              (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
    EXPECT_TRUE(ads->ClientSideCallbacks());
    EXPECT_EQ(ads->IntegrationChecks(), 1);
    EXPECT_EQ(ads->InterstitialLoadRequests(), 1);  // the first interstitial starts loading
    EXPECT_EQ(ads->Events().rewardedVideoAdClosed.Count(), 1u);
    EXPECT_EQ(ads->Events().bannerAdLeftApplication.Count(), 1u);

    bridge.LoadAds();  // a second start does nothing
    EXPECT_EQ(ads->IntegrationChecks(), 1);
    EXPECT_EQ(ads->InterstitialLoadRequests(), 1);
    EXPECT_EQ(ads->Events().rewardedVideoAdClosed.Count(), 1u);
    bridge.Init();  // does nothing either
    EXPECT_EQ(ads->IntegrationChecks(), 1);

    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find(ContentAppKey()), std::string::npos) << line.message;
    }
}

// A bridge whose asset has no app key: the start is refused with an error before the service sees
// it, and a later start with the key set goes through, once, subscribed once.
TEST(AdvertisementServiceStart, WithoutAKeyNothingStartsAndALaterStartWithTheKeyDoes) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("harbour-ads-key-" + std::to_string(::getpid()));
    fs::create_directories(root / "Managers");
    std::ofstream(root / "Managers/AdvertisementManager.json")
        << R"({ "objects": [ { "id": 1, "name": "AdvertisementManager", "components": [ {
             "type": "AdvertisementService",
             "fields": { "freeIronSourceAppKey": " ", "loadAdsOnCreate": true } } ] } ] })";
    {
        engine::RunSettings settings;
        settings.contentRoot = root;
        engine::HeadlessRun run(settings);
        auto ads = std::make_shared<sdk::AdMediationStandIn>();
        AdMediationSdk::Install(ads);
        engine::Logger::SetEcho(false);
        engine::LogCapture log;
        auto* bridge = dynamic_cast<AdvertisementService*>(AdvertisementManager::Instance());
        ASSERT_NE(bridge, nullptr);
        EXPECT_FALSE(bridge->isInit);
        EXPECT_TRUE(ads->StartedUnits().empty());
        EXPECT_EQ(ads->IntegrationChecks(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Ads] LoadAds: no app key is set"), 1);

        bridge->freeIronSourceAppKey = "the-key";
        bridge->LoadAds();
        EXPECT_TRUE(bridge->isInit);
        EXPECT_EQ(ads->AppKey(), "the-key");
        EXPECT_EQ(ads->StartedUnits(),
                  (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
        EXPECT_EQ(ads->IntegrationChecks(), 1);
        bridge->LoadAds();  // started with this key: nothing more
        EXPECT_EQ(ads->IntegrationChecks(), 1);
        EXPECT_EQ(ads->Events().rewardedVideoAdClosed.Count(), 1u);
        for (auto& line : log.Lines())
            EXPECT_EQ(line.message.find("the-key"), std::string::npos) << line.message;
        engine::Logger::SetEcho(true);
    }
    fs::remove_all(root);
}

TEST_F(AdvertisementServiceTest, PlacementNamesFollowTheTableAndEliteHasNone) {
    engine::LogCapture log;
    auto& bridge = Bridge();
    struct Case {
        AdsPlacement placement;
        std::optional<std::string> sent;
    };
    const std::vector<Case> cases{
        {AdsPlacement::ADS_MAIN, "rewardedVideo"},     {AdsPlacement::ADS_ENDGAME, "ads_endgame"},
        {AdsPlacement::ADS_POWERUP, "ads_power_up"},   {AdsPlacement::ADS_REVIVE, "ads_revive"},
        {AdsPlacement::ADS_ELITE, std::nullopt},       {static_cast<AdsPlacement>(9), std::nullopt},
        {static_cast<AdsPlacement>(-1), std::nullopt},
    };
    for (const auto& c : cases) {
        log.Clear();
        ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
        bridge.ShowVideo(c.placement, nullptr, nullptr, nullptr);
        ASSERT_FALSE(ads->RewardedShowRequests().empty());
        EXPECT_EQ(ads->RewardedShowRequests().back(), c.sent) << static_cast<int>(c.placement);
        // A video without a placement name is not a failure: nothing is reported.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << static_cast<int>(c.placement);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << static_cast<int>(c.placement);
        ASSERT_TRUE(StepUntil([&] { return !ads->AdOnScreen(); }));
    }
    // A missing table is a video without a placement name too.
    bridge.ADS_PLACE.clear();
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, nullptr, nullptr, nullptr);
    EXPECT_EQ(ads->RewardedShowRequests().back(), std::nullopt);
}

// Each scripted ending, through the service's events, reaches the bridge's actions.
TEST_F(AdvertisementServiceTest, TheServiceEventsBecomeTheThreeOutcomes) {
    struct Case {
        RewardedEnding ending;
        std::tuple<int, int, int> outcomes;  // finished, failed, skipped
        bool rewarded;
    };
    const std::vector<Case> cases{
        {RewardedEnding::RewardThenClose, {1, 0, 0}, true},
        {RewardedEnding::ClosedEarly, {0, 0, 1}, false},
        {RewardedEnding::ShowFails, {0, 1, 0}, false},
        // The close comes before the reward: the bridge reports both (the ads manager keeps one).
        {RewardedEnding::CloseThenReward, {1, 0, 1}, true},
    };
    auto& bridge = Bridge();
    for (const auto& c : cases) {
        ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
        Outcomes o;
        ads->ScriptRewarded(c.ending);
        bridge.ShowVideo(AdsPlacement::ADS_MAIN, o.Finished(), o.Failed(), o.Skipped());
        EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));  // nothing during the call
        ASSERT_TRUE(
            StepUntil([&] { return o.finished + o.failed + o.skipped > 0 && !ads->AdOnScreen(); }));
        run.Step(5);
        EXPECT_EQ(o.All(), c.outcomes) << static_cast<int>(c.ending);
        EXPECT_EQ(bridge.IsAdsRewarded(), c.rewarded) << static_cast<int>(c.ending);
    }
}

TEST_F(AdvertisementServiceTest, EachHandlerClearsOnlyTheActionItRan) {
    auto& bridge = Bridge();
    Outcomes o;
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, o.Finished(), o.Failed(), o.Skipped());
    bridge.RewardedVideoAdOpenedEvent();
    bridge.RewardedVideoAdRewardedEvent({"rewardedVideo", "Virtual Item", 1});
    bridge.RewardedVideoAdRewardedEvent(
        {"rewardedVideo", "Virtual Item", 1});  // a second reward: nothing held
    bridge.RewardedVideoAdClosedEvent();        // after a reward, closing runs nothing
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    EXPECT_FALSE(bridge.finishVideo);
    EXPECT_TRUE(bridge.failVideo);  // still held until the next ShowVideo
    EXPECT_TRUE(bridge.skipVideo);
    bridge.RewardedVideoAdShowFailedEvent({1, "late"});
    bridge.RewardedVideoAdShowFailedEvent({1, "late"});
    EXPECT_EQ(o.All(), std::make_tuple(1, 1, 0));
    // A new cycle replaces all three, also with nothing.
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bridge.skipVideo);
    bridge.RewardedVideoAdOpenedEvent();
    bridge.RewardedVideoAdClosedEvent();
    EXPECT_EQ(o.All(), std::make_tuple(1, 1, 0));
}

// The bridge keeps no guard of its own: a new ShowVideo, even before the running cycle has ended,
// replaces all three actions and asks the service again (the ads manager keeps callers apart).
TEST_F(AdvertisementServiceTest, ANewShowVideoReplacesTheHeldActions) {
    engine::LogCapture log;
    auto& bridge = Bridge();
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    Outcomes first, second;
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, first.Finished(), first.Failed(), first.Skipped());
    bridge.ShowVideo(AdsPlacement::ADS_REVIVE, second.Finished(), second.Failed(),
                     second.Skipped());
    EXPECT_EQ(ads->RewardedShowRequests(),
              (std::vector<std::optional<std::string>>{"rewardedVideo", "ads_revive"}));
    bridge.RewardedVideoAdOpenedEvent();
    bridge.RewardedVideoAdRewardedEvent({"ads_revive", "Virtual Item", 1});
    EXPECT_EQ(first.All(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(second.All(), std::make_tuple(1, 0, 0));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Ads]"), 0);  // the bridge refused nothing

    // A reward not yet followed by its close does not keep the next cycle out either.
    Outcomes third;
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, third.Finished(), third.Failed(), third.Skipped());
    bridge.RewardedVideoAdOpenedEvent();
    bridge.RewardedVideoAdClosedEvent();
    EXPECT_EQ(third.All(), std::make_tuple(0, 0, 1));
    EXPECT_EQ(second.All(), std::make_tuple(1, 0, 0));
}

TEST_F(AdvertisementServiceTest, InterstitialReadinessLogsAndRequestsALoad) {
    engine::LogCapture log;
    ads->Settings().interstitialFill = false;
    auto& bridge = Bridge();
    ASSERT_TRUE(StepUntilRaised("interstitial load failed"));
    const int loads = ads->InterstitialLoadRequests();
    EXPECT_FALSE(bridge.IsLoadedInterstitial());
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Interstitial Ready False"), 1);
    EXPECT_EQ(ads->InterstitialLoadRequests(), loads + 1);

    ads->Settings().interstitialFill = true;
    ASSERT_TRUE(
        StepUntil([&] { return ads->IsInterstitialReady(); }));  // the load the read asked for
    EXPECT_TRUE(bridge.IsLoadedInterstitial());
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Interstitial Ready True"), 1);
}

TEST_F(AdvertisementServiceTest,
       AnInterstitialIsShownInALaterFrameAndTheNextOneLoadsAfterTheClose) {
    auto& bridge = Bridge();
    ASSERT_TRUE(StepUntil([&] { return ads->IsInterstitialReady(); }));
    bridge.ShowInterstitial();
    EXPECT_EQ(ads->InterstitialShowRequests(), 0);  // not during the call
    run.Step();
    EXPECT_EQ(ads->InterstitialsShown(), 1);
    const int loads = ads->InterstitialLoadRequests();
    ASSERT_TRUE(StepUntilRaised("interstitial closed"));
    EXPECT_EQ(ads->InterstitialLoadRequests(), loads + 1);
    ASSERT_TRUE(StepUntil([&] { return ads->IsInterstitialReady(); }));
    bridge.ShowInterstitial();  // the action made for the first show is used again
    run.Step();
    EXPECT_EQ(ads->InterstitialsShown(), 2);

    // Nothing loaded: nothing is scheduled.
    ads->Settings().interstitialFill = false;
    ASSERT_TRUE(StepUntilRaised("interstitial closed", 2));
    ASSERT_TRUE(StepUntilRaised("interstitial load failed"));
    const int shows = ads->InterstitialShowRequests();
    bridge.ShowInterstitial();
    run.Step(2);
    EXPECT_EQ(ads->InterstitialShowRequests(), shows);
}

TEST_F(AdvertisementServiceTest, BannerAndPauseGoToTheService) {
    auto& bridge = Bridge();
    bridge.LoadBanner();
    EXPECT_EQ(ads->LastBannerSize(), sdk::BannerSize::Adaptive);
    EXPECT_EQ(ads->LastBannerPosition(), sdk::BannerPosition::Bottom);
    ASSERT_TRUE(StepUntil([&] { return ads->BannerOnScreen(); }));
    bridge.DestroyBanner();  // once loaded, a banner stays
    run.Step();
    EXPECT_TRUE(ads->BannerOnScreen());
    engine::Engine::SendApplicationPause(true);
    EXPECT_TRUE(ads->Paused());
    engine::Engine::SendApplicationPause(false);
    EXPECT_FALSE(ads->Paused());
}

TEST_F(AdvertisementServiceTest, EventsAfterTheBridgeIsDestroyedAreIgnored) {
    auto& bridge = Bridge();
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    Outcomes o;
    bridge.ShowVideo(AdsPlacement::ADS_MAIN, o.Finished(), o.Failed(), o.Skipped());
    engine::SceneObject::Destroy(bridge.Owner());
    run.Step();  // destroyed at the end of this frame; it unsubscribed
    EXPECT_EQ(ads->Events().rewardedVideoAdRewarded.Count(), 0u);
    ASSERT_TRUE(StepUntil([&] { return !ads->AdOnScreen(); }));
    EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(AdvertisementManager::Instance(), nullptr);  // the service is over for the run
}
