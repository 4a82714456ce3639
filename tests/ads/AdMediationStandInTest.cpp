/*
 * Drives the simulated ad service through a headless run and checks which events it raises, in
 * what order and with which error codes. A test usually subscribes a Recorder, starts the service,
 * asks for a load or a show, and then steps frames until the service reaches the expected state.
 * The Recorder has to be subscribed before the start, or it could miss the first events. Results
 * arrive over frames, so a test waits with StepUntil, which gives up after a limited number of
 * frames, before it compares what was recorded.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/Device.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Time.h"

using sdk::AdMediationSdk;
using sdk::AdMediationStandIn;
using sdk::RewardedEnding;

namespace {
// Records every event of the service by name, as a subscriber sees them.
struct Recorder {
    std::vector<std::string> seen;
    std::vector<int> errors;
    std::vector<std::string> placements;
    // The handlers keep a pointer to this Recorder and are not unsubscribed, so it must stay alive
    // and in place while the service raises events. The banner's click events are not subscribed
    // to here.
    explicit Recorder(sdk::AdMediationEvents& e) {
        auto plain = [this](sdk::SdkEvent<>& ev) {
            ev.Subscribe([this, &ev] { seen.emplace_back(ev.Name()); });
        };
        auto error = [this](sdk::SdkEvent<const sdk::AdError&>& ev) {
            ev.Subscribe([this, &ev](const sdk::AdError& err) {
                // Load and show failures of all the subscribed formats go into the same two lists,
                // so errors holds their codes in the order they were raised.
                seen.emplace_back(ev.Name());
                errors.push_back(err.code);
            });
        };
        plain(e.rewardedVideoAdOpened);
        plain(e.rewardedVideoAdClosed);
        plain(e.rewardedVideoAdStarted);
        plain(e.rewardedVideoAdEnded);
        e.rewardedVideoAvailabilityChanged.Subscribe(
            [this](bool a) { seen.push_back(a ? "available" : "unavailable"); });
        e.rewardedVideoAdRewarded.Subscribe([this](const sdk::AdPlacementInfo& p) {
            seen.emplace_back("rewarded video rewarded");
            placements.push_back(p.placementName);
        });
        error(e.rewardedVideoAdShowFailed);
        plain(e.interstitialAdReady);
        error(e.interstitialAdLoadFailed);
        plain(e.interstitialAdShowSucceeded);
        error(e.interstitialAdShowFailed);
        plain(e.interstitialAdOpened);
        plain(e.interstitialAdClosed);
        plain(e.bannerAdLoaded);
        error(e.bannerAdLoadFailed);
    }
    // Leaves placements alone: the scripted endings test clears between its cases and still counts
    // the rewards of all of them at the end.
    void Clear() {
        seen.clear();
        errors.clear();
    }
};

void StartAll(AdMediationStandIn& sdk) {
    sdk.Init("key",
             {std::string(AdMediationSdk::REWARDED_VIDEO),
              std::string(AdMediationSdk::INTERSTITIAL), std::string(AdMediationSdk::BANNER)});
    // Without this the reward event does not reach subscribers. Setting it after Init is early
    // enough, because a reward can only follow a video that has loaded and been shown.
    sdk.SetClientSideCallbacks(true);
}
}  // namespace

using AdMediationStandInTest = AdsTest;

TEST_F(AdMediationStandInTest, ARewardedVideoLoadsAfterTheLatencyThenPlaysAndRewards) {
    Recorder rec(ads->Events());
    StartAll(*ads);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    EXPECT_GE(engine::Time::RealtimeSinceStartup(), 0.1);
    EXPECT_EQ(rec.seen, std::vector<std::string>{"available"});

    rec.Clear();
    ads->ShowRewardedVideo("rewardedVideo");
    // The ad counts as on screen as soon as the show call returns, before any frame is stepped.
    EXPECT_TRUE(ads->AdOnScreen());
    const double shownAt = engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(StepUntil([&] { return !ads->AdOnScreen(); }));
    EXPECT_GE(engine::Time::RealtimeSinceStartup() - shownAt, 0.5);  // it played for its length
    // The shown video is used up once it starts, hence "unavailable" in the middle; the default
    // ending gives the reward before the close.
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"rewarded video opened", "rewarded video started",
                                        "unavailable", "rewarded video ended",
                                        "rewarded video rewarded", "rewarded video closed"}));
    EXPECT_EQ(rec.placements, std::vector<std::string>{"rewardedVideo"});
    // The next video loads on its own.
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
}

TEST_F(AdMediationStandInTest, ScriptedEndingsRaiseTheirEvents) {
    struct Case {
        RewardedEnding ending;
        std::vector<std::string> tail;  // the events after "unavailable"
    };
    const std::vector<Case> cases{
        {RewardedEnding::RewardThenClose,
         {"rewarded video ended", "rewarded video rewarded", "rewarded video closed"}},
        {RewardedEnding::CloseThenReward,
         {"rewarded video ended", "rewarded video closed", "rewarded video rewarded"}},
        {RewardedEnding::ClosedEarly, {"rewarded video closed"}},
    };
    Recorder rec(ads->Events());
    StartAll(*ads);
    for (const auto& c : cases) {
        // Each case uses up one video, so the loop waits for the next to load by itself. Clearing
        // only after that keeps its "available" out of the comparison.
        ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
        rec.Clear();
        ads->ScriptRewarded(c.ending);
        ads->ShowRewardedVideo();
        ASSERT_TRUE(StepUntil([&] { return !ads->AdOnScreen(); }));
        // In the CloseThenReward case the reward follows the close, so one more frame is stepped
        // to let it arrive after the ad has left the screen.
        run.Step();
        std::vector<std::string> expected{"rewarded video opened", "rewarded video started",
                                          "unavailable"};
        // The opening three events are common to the cases. ClosedEarly adds only the close, so
        // four events are expected there, against six for the other two.
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rec.seen, expected) << static_cast<int>(c.ending);
    }
    // Three videos were shown but the one closed early gave no reward, which leaves two entries. A
    // show without a placement name reports the default one.
    EXPECT_EQ(rec.placements,
              (std::vector<std::string>{std::string(AdMediationStandIn::kDefaultPlacement),
                                        std::string(AdMediationStandIn::kDefaultPlacement)}));
}

TEST_F(AdMediationStandInTest, ShowFailuresCarryTheirReason) {
    Recorder rec(ads->Events());
    // Not started yet.
    ads->ShowRewardedVideo();
    // Gives the failure a frame to be reported while the service is still not started.
    run.Step();
    // The next show follows with no frame in between, so no video can have loaded yet and the
    // reason is a missing ad.
    StartAll(*ads);
    // Started, not loaded.
    ads->ShowRewardedVideo();
    run.Step();
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    // Scripted failure.
    ads->ScriptRewarded(RewardedEnding::ShowFails);
    ads->ShowRewardedVideo();
    run.Step();
    EXPECT_EQ(rec.errors,
              (std::vector<int>{AdMediationStandIn::kNotInitialised, AdMediationStandIn::kNoAdReady,
                                AdMediationStandIn::kShowFailed}));
    EXPECT_FALSE(ads->AdOnScreen());
}

TEST_F(AdMediationStandInTest, AShowWhileAnAdIsOnScreenFailsWithALogLine) {
    engine::LogCapture log;
    Recorder rec(ads->Events());
    StartAll(*ads);
    // An interstitial loads only on request, while the rewarded video loads by itself. Both must
    // be ready before the shows below, or a refusal could come from a missing ad instead of the
    // occupied screen.
    ads->LoadInterstitial();
    ASSERT_TRUE(
        StepUntil([&] { return ads->IsRewardedVideoAvailable() && ads->IsInterstitialReady(); }));
    ads->ShowInterstitial();
    ads->ShowRewardedVideo("x");
    ads->ShowInterstitial();
    run.Step();
    EXPECT_EQ(rec.errors,
              (std::vector<int>{AdMediationStandIn::kAdOnScreen, AdMediationStandIn::kAdOnScreen}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "already on screen"), 2);
    // Only the show that got the screen is counted, not the refused second one.
    EXPECT_EQ(ads->InterstitialsShown(), 1);
}

TEST_F(AdMediationStandInTest, NoFillAndLoadFailuresAreReportedAsLoadFailures) {
    Recorder rec(ads->Events());
    StartAll(*ads);
    ads->Settings().interstitialFill = false;
    ads->LoadInterstitial();
    // Each failure is awaited before the conditions change for the next load, which fixes the
    // order of the three codes.
    ASSERT_TRUE(StepUntil([&] { return !rec.errors.empty(); }));
    ads->Settings().interstitialFill = true;
    // Fill is back on, so only the scripted failure can stop this load. It applies to one load:
    // the last one in this test succeeds.
    ads->FailNextLoad(AdMediationSdk::INTERSTITIAL);
    ads->LoadInterstitial();
    ASSERT_TRUE(StepUntil([&] { return rec.errors.size() == 2; }));
    engine::Device::Info().reachability = engine::NetworkReachability::NotReachable;
    ads->LoadInterstitial();
    ASSERT_TRUE(StepUntil([&] { return rec.errors.size() == 3; }));
    EXPECT_EQ(rec.errors,
              (std::vector<int>{AdMediationStandIn::kNoFill, AdMediationStandIn::kLoadFailed,
                                AdMediationStandIn::kNoInternet}));
    EXPECT_FALSE(ads->IsInterstitialReady());
    // With the network back, the final load shows that none of the earlier failures lasts.
    engine::Device::Info().reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    ads->LoadInterstitial();
    ASSERT_TRUE(StepUntil([&] { return ads->IsInterstitialReady(); }));
}

TEST_F(AdMediationStandInTest, ARewardedVideoWithoutFillIsNeverAvailable) {
    ads->Settings().rewardedFill = false;
    StartAll(*ads);
    EXPECT_FALSE(
        StepUntil([&] { return ads->IsRewardedVideoAvailable(); }, 200));  // retries, finds none
    // The setting is changed while the service is running and is picked up by a later retry. The
    // 200 frames have to cover the fixture's retry delay of one second.
    ads->Settings().rewardedFill = true;
    EXPECT_TRUE(
        StepUntil([&] { return ads->IsRewardedVideoAvailable(); }, 200));  // the next retry fills
}

TEST_F(AdMediationStandInTest, WithoutClientSideCallbacksTheRewardGoesToTheServerOnly) {
    Recorder rec(ads->Events());
    // Calls Init directly because StartAll would also turn the client-side callbacks on.
    ads->Init("key", {std::string(AdMediationSdk::REWARDED_VIDEO)});
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
    ads->ShowRewardedVideo();
    ASSERT_TRUE(StepUntil([&] { return !ads->AdOnScreen(); }));
    EXPECT_TRUE(rec.placements.empty());
    // The single close shows that the video ran its course and that only the reward was held back.
    EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), "rewarded video closed"), 1);
}

TEST_F(AdMediationStandInTest, InitNeedsAnAppKeyAndKnownUnitsAndNeverLogsTheKey) {
    engine::LogCapture log;
    ads->Init("", {std::string(AdMediationSdk::REWARDED_VIDEO)});
    EXPECT_FALSE(ads->IsUnitStarted(AdMediationSdk::REWARDED_VIDEO));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no app key"));
    // An unknown unit is warned about and skipped, while the valid one beside it still starts.
    ads->Init("secret-key-123", {"offerwall", std::string(AdMediationSdk::BANNER)});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown ad unit 'offerwall'"));
    EXPECT_EQ(ads->StartedUnits(), std::vector<std::string>{"banner"});
    // Once started, the service keeps its key and its units: a second Init replaces neither.
    ads->Init("another-key", {std::string(AdMediationSdk::INTERSTITIAL)});
    EXPECT_FALSE(ads->IsUnitStarted(AdMediationSdk::INTERSTITIAL));
    EXPECT_EQ(ads->AppKey(), "secret-key-123");
    // Called before the log is searched, so that whatever it writes is checked for the keys too.
    ads->ValidateIntegration();
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("secret-key-123"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("another-key"), std::string::npos) << line.message;
    }
}

TEST_F(AdMediationStandInTest, BannersLoadAndReportClicks) {
    Recorder rec(ads->Events());
    StartAll(*ads);
    ads->LoadBanner(sdk::BannerSize::Adaptive, sdk::BannerPosition::Bottom);
    ASSERT_TRUE(StepUntil([&] { return ads->BannerOnScreen(); }));
    ads->ClickBanner();
    // Read from the service's own list, since the Recorder does not subscribe to these. One click
    // raises each of the four exactly once.
    for (auto* e : {"banner clicked", "banner screen presented", "banner left application",
                    "banner screen dismissed"})
        EXPECT_EQ(std::count(ads->RaisedEvents().begin(), ads->RaisedEvents().end(), e), 1) << e;
}

// A long run keeps only the latest event names; the counts cover the service's whole life.
TEST_F(AdMediationStandInTest, TheEventsKeptStayBoundedWhileTheCountsGoOn) {
    StartAll(*ads);
    ads->LoadBanner(sdk::BannerSize::Adaptive, sdk::BannerPosition::Bottom);
    ASSERT_TRUE(StepUntil([&] { return ads->BannerOnScreen(); }));
    constexpr int kClicks = 100;  // four events each
    for (int i = 0; i < kClicks; ++i) ads->ClickBanner();
    // The clicks alone raise 400 events, so the list has reached its limit. The last entry is
    // still the newest event, which means the oldest are dropped.
    EXPECT_EQ(ads->RaisedEvents().size(), sdk::AdMediationStandIn::kRaisedKept);
    EXPECT_EQ(ads->RaisedEvents().back(), "banner screen dismissed");
    EXPECT_EQ(ads->RaisedCount("banner clicked"), kClicks);
    EXPECT_EQ(ads->RaisedCount("banner screen dismissed"), kClicks);
    EXPECT_EQ(ads->RaisedCount("no such event"), 0);
}

TEST_F(AdMediationStandInTest, AFailingSubscriberDoesNotStopTheOthers) {
    engine::LogCapture log;
    int after = 0;
    // The throwing handler is subscribed first, so the second one can only run if the service
    // catches the exception and carries on.
    ads->Events().interstitialAdReady.Subscribe([] { throw std::runtime_error("handler broke"); });
    ads->Events().interstitialAdReady.Subscribe([&] { ++after; });
    StartAll(*ads);
    ads->LoadInterstitial();
    ASSERT_TRUE(StepUntil([&] { return ads->IsInterstitialReady(); }));
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "handler broke"));
}
