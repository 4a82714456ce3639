/*
 * Runs AdsManager over the simulated ad service and checks what a caller, the player record and
 * analytics get from each ad. A video usually takes this path: ShowAds hands it to the service,
 * the service's report sets a flag such as finishAds, and a continuation one frame later delivers
 * the outcome and clears the flags. Tests therefore wait for the report or for IsVideoInProgress
 * to fall, and step further frames to catch anything delivered twice. Settings, record flags and
 * replacement services have to be in place before the step that reads them, often before the first
 * Manager() call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AdsFixture.h"
#include "ads/AdsManager.h"
#include "ads/AdsPlayerRecord.h"
#include "engine/Device.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "player/PlayerRecordHost.h"

using sdk::RewardedEnding;

namespace {
// Counts how often each action of one ShowAds call ran. The actions capture `this`, so an Outcomes
// has to outlive the video it is passed to.
struct Outcomes {
    int finished = 0, failed = 0, skipped = 0;
    AdsManager::Action Finished() {
        return [this] { ++finished; };
    }
    AdsManager::Action Failed() {
        return [this] { ++failed; };
    }
    AdsManager::Action Skipped() {
        return [this] { ++skipped; };
    }
    std::tuple<int, int, int> All() const { return {finished, failed, skipped}; }
};
}  // namespace

// Adds access to the manager and its record, and two waits, to AdsTest. Nothing creates the
// manager up front, so a test can change settings before its first Manager() call.
class AdsManagerTest : public AdsTest {
  protected:
    AdsManager& Manager() {
        auto* m = AdsManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    DataCreatePlayer& Record() { return *AdsPlayerRecord::Get(); }
    void WaitForVideo() {
        ASSERT_TRUE(StepUntil([&] { return Manager().HaveAds(); }));
    }
    void WaitForInterstitial() {
        ASSERT_TRUE(StepUntil([&] { return ads->IsInterstitialReady(); }));
    }
};

TEST_F(AdsManagerTest, TheManagerComesFromItsAssetAndHandsItsTestModeToTheBridge) {
    auto& bridge = Bridge();
    EXPECT_FALSE(bridge.TestMode());
    // Starts from true, since the handed-over value is false: otherwise the replacement could not
    // be told from no change.
    bridge.SetTestMode(true);
    auto& m = Manager();
    EXPECT_EQ(m.GetClassName(), "AdsManager");
    EXPECT_EQ(m.Owner().Name(), "(singleton) AdsManager");
    EXPECT_FALSE(bridge.TestMode());  // the asset's testMode (false) replaced it
    // Deactivates and activates again with the bridge's value changed by hand; a second hand-over
    // would turn it back to false.
    m.Owner().SetActive(false);
    bridge.SetTestMode(true);
    m.Owner().SetActive(true);
    EXPECT_TRUE(bridge.TestMode());  // only the first activation hands it over
}

TEST_F(AdsManagerTest, InitRequestsAnInterstitialUnlessAdsAreRemoved) {
    Bridge();
    // A baseline rather than 0, since making the bridge starts the ad service and may already have
    // asked for an interstitial.
    const int loads = ads->InterstitialLoadRequests();
    Record().isRemoveAds = true;
    Manager().Init("scene_load_data");
    Manager().LoadBannerAds();
    EXPECT_EQ(ads->InterstitialLoadRequests(), loads);
    EXPECT_EQ(ads->BannerLoadRequests(), 0);
    Manager().RequestInterstitial();  // asks regardless of the flag
    EXPECT_EQ(ads->InterstitialLoadRequests(), loads + 1);
    Record().isRemoveAds = false;
    // The flag is read again on each Init: 1 load from the direct request plus 1 from this Init
    // makes loads + 2.
    Manager().Init("scene_load_data");
    Manager().LoadBannerAds();
    EXPECT_EQ(ads->InterstitialLoadRequests(), loads + 2);
    EXPECT_EQ(ads->BannerLoadRequests(), 1);
}

TEST_F(AdsManagerTest, AShownInterstitialIsCountedAndReported) {
    StartAnalytics();
    auto& m = Manager();
    WaitForInterstitial();
    EXPECT_TRUE(m.ShowInterstitialAds());
    EXPECT_EQ(Record().interstitialAds, 1);
    run.Step();
    EXPECT_EQ(ads->InterstitialsShown(), 1);
    auto imp = Impressions();
    ASSERT_EQ(imp.size(), 1u);
    EXPECT_EQ(imp[0].params, (std::vector<sdk::AnalyticsParameter>{{"ad_type", "Intersititial"},
                                                                   {"ad_location", "Battle"}}));
    // No cap: the next loaded interstitial counts again.
    ASSERT_TRUE(StepUntilRaised("interstitial closed"));
    WaitForInterstitial();
    EXPECT_TRUE(m.ShowInterstitialAds());
    EXPECT_EQ(Record().interstitialAds, 2);
    EXPECT_EQ(Impressions().size(), 2u);
}

TEST_F(AdsManagerTest, NoInterstitialOrAdsRemovedCountsNothing) {
    engine::LogCapture log;
    StartAnalytics();
    ads->Settings().interstitialFill = false;
    auto& m = Manager();
    ASSERT_TRUE(StepUntilRaised("interstitial load failed"));
    const int loads = ads->InterstitialLoadRequests();
    EXPECT_FALSE(m.ShowInterstitialAds());
    EXPECT_GT(ads->InterstitialLoadRequests(), loads);  // the readiness read started a load
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Interstitial Ready False"));

    ads->Settings().interstitialFill = true;
    // With an interstitial ready, the remove-ads flag is the one thing left that can refuse the
    // show.
    WaitForInterstitial();
    Record().isRemoveAds = true;
    EXPECT_FALSE(m.ShowInterstitialAds());
    run.Step(2);
    EXPECT_EQ(ads->InterstitialsShown(), 0);
    EXPECT_EQ(Record().interstitialAds, 0);
    EXPECT_TRUE(Impressions().empty());
}

TEST_F(AdsManagerTest, NoVideoAvailableRunsNoAction) {
    ads->Settings().rewardedFill = false;
    auto& m = Manager();
    run.Step(30);
    EXPECT_FALSE(m.HaveAds());
    Outcomes o;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    run.Step(60);
    // Having no video at hand is not reported as a failure: not even `failed` runs, and finishAds
    // stays unset.
    EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));
    EXPECT_TRUE(ads->RewardedShowRequests().empty());
    EXPECT_FALSE(m.finishAds);
}

TEST_F(AdsManagerTest, AWatchedVideoFinishesOnceOneFrameAfterTheReward) {
    StartAnalytics();
    auto& m = Manager();
    WaitForVideo();
    Outcomes o;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    EXPECT_EQ(ads->RewardedShowRequests().back(), std::optional<std::string>("rewardedVideo"));
    // Stops in the very frame of the report, so the state between report and delivery can be seen:
    // the flag is set and no action has run.
    ASSERT_TRUE(StepUntilRaised("rewarded video rewarded"));
    EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));  // the reward arrived this frame
    EXPECT_TRUE(m.finishAds);
    run.Step();
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    EXPECT_FALSE(m.finishAds || m.failedAds || m.skipAds);
    EXPECT_EQ(Record().numberAds, 1);
    run.Step(30);
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    auto imp = Impressions();
    ASSERT_EQ(imp.size(), 1u);
    EXPECT_EQ(imp[0].params, (std::vector<sdk::AnalyticsParameter>{{"ad_type", "Rewarded"},
                                                                   {"ad_location", "skip"}}));
}

// Every ending of a video, as the caller sees it: one outcome at most, success counted once.
TEST_F(AdsManagerTest, EachEndingReachesTheCallerOnce) {
    struct Case {
        RewardedEnding ending;
        std::tuple<int, int, int> outcomes;  // finished, failed, skipped
        int counted;
    };
    const std::vector<Case> cases{
        {RewardedEnding::RewardThenClose, {1, 0, 0}, 1},
        // The reward after the close still counts as watched, once.
        {RewardedEnding::CloseThenReward, {1, 0, 0}, 1},
        // Closed early: the caller hears a failure; `skippedVideo` never runs.
        {RewardedEnding::ClosedEarly, {0, 1, 0}, 0},
        // The service could not show it: nothing reaches the caller.
        {RewardedEnding::ShowFails, {0, 0, 0}, 0},
    };
    StartAnalytics();
    auto& m = Manager();
    for (const auto& c : cases) {
        WaitForVideo();
        // Manager and record live through the whole loop, so each case is measured as a
        // difference: after two watched videos `before` is 2, and ClosedEarly must leave it there.
        const int before = Record().numberAds;
        const auto impressions = Impressions().size();
        Outcomes o;
        ads->ScriptRewarded(c.ending);
        m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
        EXPECT_TRUE(m.IsVideoInProgress());
        ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); }))
            << static_cast<int>(c.ending);
        // IsVideoInProgress falls with the first outcome; the extra frames give a repeated one
        // time to show up.
        run.Step(30);
        EXPECT_EQ(o.All(), c.outcomes) << static_cast<int>(c.ending);
        EXPECT_EQ(Record().numberAds - before, c.counted) << static_cast<int>(c.ending);
        EXPECT_EQ(Impressions().size() - impressions, static_cast<std::size_t>(c.counted));
        EXPECT_FALSE(m.finishAds || m.failedAds || m.skipAds) << static_cast<int>(c.ending);
    }
}

TEST_F(AdsManagerTest, WithAdsRemovedAVideoFinishesAtOnceWithoutCounting) {
    StartAnalytics();
    auto& m = Manager();
    WaitForVideo();
    Record().isRemoveAds = true;
    Outcomes o;
    // The action runs inside ShowAds itself, without the service: no show request, no count and no
    // impression, although a video was ready.
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    run.Step(60);
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    EXPECT_EQ(Record().numberAds, 0);
    EXPECT_TRUE(ads->RewardedShowRequests().empty());
    EXPECT_TRUE(Impressions().empty());
}

TEST_F(AdsManagerTest, InTheDesktopEditorAVideoCountsAsWatchedOnce) {
    StartAnalytics();
    auto& m = Manager();
    WaitForVideo();
    // Set once a video is loaded. The action then runs inside ShowAds, as with ads removed, but
    // this path does count the ad and report the impression.
    engine::Device::Info().isEditor = true;
    Outcomes o;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    run.Step(120);
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    EXPECT_EQ(Record().numberAds, 1);
    EXPECT_EQ(Impressions().size(), 1u);
}

TEST_F(AdsManagerTest, RequestsWhileAVideoIsUnderWayAreRefused) {
    engine::LogCapture log;
    StartAnalytics();
    auto& m = Manager();
    WaitForVideo();
    // The interstitial is loaded as well, so its refusal below comes from the video under way and
    // not from a missing ad.
    WaitForInterstitial();
    Outcomes first, second;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", first.Finished(), first.Failed(), first.Skipped());
    run.Step();
    m.ShowAds(AdsPlacement::ADS_REVIVE, "revive", second.Finished(), second.Failed(),
              second.Skipped());
    // The refusal is answered inside the call with the second caller's own action, before another
    // frame runs.
    EXPECT_EQ(second.All(), std::make_tuple(0, 1, 0));
    EXPECT_FALSE(m.ShowInterstitialAds());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ShowAds refused"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "interstitial not shown"), 1);
    ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); }));
    run.Step(30);
    EXPECT_EQ(first.All(), std::make_tuple(1, 0, 0));
    // The refused call (a second tap) is answered as failed at once; the first keeps its video.
    EXPECT_EQ(second.All(), std::make_tuple(0, 1, 0));
    EXPECT_EQ(Record().numberAds, 1);
    EXPECT_EQ(Record().interstitialAds, 0);
    EXPECT_EQ(ads->RewardedShowRequests().size(), 1u);
}

// A video whose outcome can no longer arrive (its continuation dropped because the manager's
// object was deactivated, or its responses cleared) ends without an outcome; nothing of it is
// delivered later, and the next ShowAds is taken and ends once.
TEST_F(AdsManagerTest, AVideoThatCanNoLongerDeliverEndsAndTheNextIsTaken) {
    // One way to interrupt a video. `logged` tells whether the manager is expected to warn "ended
    // without an outcome".
    struct Case {
        const char* label;
        std::function<void(AdsManager&)> interrupt;  // runs after the video was handed over
        bool logged;
    };
    const std::vector<Case> cases{
        {"deactivated while the continuation is pending",
         [&](AdsManager& m) {
             // Raised counts over the whole run, and earlier rounds raise this event too. The
             // target is worked out before the wait starts: 0 + 1 in the first case, 2 + 1 in the
             // second, after two rewards, so an old reward cannot satisfy it.
             ASSERT_TRUE(
                 StepUntilRaised("rewarded video rewarded", Raised("rewarded video rewarded") + 1));
             ASSERT_TRUE(m.finishAds);  // reported, not yet delivered
             // Deactivating drops the pending continuation and ends the video at once, with no
             // frame in between.
             m.Owner().SetActive(false);
             EXPECT_FALSE(m.IsVideoInProgress());
             run.Step(3);
             m.Owner().SetActive(true);
         },
         true},
        {"inactive when the service reports",
         [&](AdsManager& m) {
             // Here the manager is inactive before the report, so the report finds no active
             // object to run a continuation on.
             m.Owner().SetActive(false);
             ASSERT_TRUE(
                 StepUntilRaised("rewarded video rewarded", Raised("rewarded video rewarded") + 1));
             EXPECT_FALSE(m.IsVideoInProgress());
             run.Step(3);
             m.Owner().SetActive(true);
         },
         true},
        {"responses cleared while the video plays",
         [&](AdsManager& m) {
             // Drops the caller's actions while the service plays on. The video still ends, but
             // without the warning, unlike the two cases above.
             m.ClearAction();
             ASSERT_TRUE(
                 StepUntilRaised("rewarded video rewarded", Raised("rewarded video rewarded") + 1));
         },
         false},
    };
    StartAnalytics();
    auto& m = Manager();
    for (const auto& c : cases) {
        engine::LogCapture log;
        WaitForVideo();
        const int before = Record().numberAds;
        Outcomes dropped, next;
        m.ShowAds(AdsPlacement::ADS_MAIN, "skip", dropped.Finished(), dropped.Failed(),
                  dropped.Skipped());
        ASSERT_TRUE(m.IsVideoInProgress()) << c.label;
        c.interrupt(m);
        ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); })) << c.label;
        run.Step(5);
        EXPECT_EQ(dropped.All(), std::make_tuple(0, 0, 0)) << c.label;
        EXPECT_EQ(Record().numberAds, before) << c.label;
        EXPECT_FALSE(m.finishAds || m.failedAds || m.skipAds) << c.label;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ended without an outcome"),
                  c.logged ? 1 : 0)
            << c.label;

        // A second video through the same manager shows that nothing is left over: it ends once,
        // `dropped` stays untouched and the count rises by one for both videos together.
        WaitForVideo();
        m.ShowAds(AdsPlacement::ADS_MAIN, "skip", next.Finished(), next.Failed(), next.Skipped());
        ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); })) << c.label;
        run.Step(5);
        EXPECT_EQ(next.All(), std::make_tuple(1, 0, 0)) << c.label;
        EXPECT_EQ(dropped.All(), std::make_tuple(0, 0, 0)) << c.label;
        EXPECT_EQ(Record().numberAds, before + 1) << c.label;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 0) << c.label;
    }
}

// An ad service that shows a video and never reports back.
class SilentVideoService : public sdk::AdMediationStandIn {
  public:
    using AdMediationStandIn::AdMediationStandIn;
    // Counts the request and does nothing else: no event is raised, so the manager is left to end
    // the video by its own time limits. Both overloads are overridden, so it makes no difference
    // which one is called.
    void ShowRewardedVideo() override { ++shows; }
    void ShowRewardedVideo(std::string_view) override { ++shows; }
    int shows = 0;
};

// A video whose service never reports back ends as failed: after the real-time limit, or shortly
// after the game resumes from a pause. Later videos and interstitials are taken again, and an
// outcome reported right after a resume is still delivered.
struct EndingCase {
    bool silent;
    std::function<void(AdsManager&, engine::HeadlessPlatform&, engine::HeadlessRun&)> after;
    std::tuple<int, int, int> outcome;
    bool gaveUp;
};

// Runs one EndingCase: it shows a video, lets `after` bring it to its end, then checks that the
// manager takes an interstitial and another video.
class AdsManagerEndingTest : public AdsManagerTest {
  protected:
    void Check(const EndingCase& c) {
        std::shared_ptr<SilentVideoService> silent;
        if (c.silent) {
            // Replaces the service before the manager and bridge are made, because the bridge
            // starts the ad service as it is made. `ads` is changed too, so that the waiting
            // helpers watch the new service.
            silent = std::make_shared<SilentVideoService>(ads->Settings());
            ads = silent;
            sdk::AdMediationSdk::Install(ads);
        }
        StartAnalytics();
        engine::LogCapture log;
        auto& m = Manager();
        WaitForVideo();
        Outcomes first, next;
        m.ShowAds(AdsPlacement::ADS_MAIN, "skip", first.Finished(), first.Failed(),
                  first.Skipped());
        ASSERT_TRUE(m.IsVideoInProgress());
        c.after(m, *engine::Engine::Headless(), run);
        EXPECT_FALSE(m.IsVideoInProgress());
        EXPECT_EQ(first.All(), c.outcome);
        EXPECT_FALSE(m.finishAds || m.failedAds || m.skipAds);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no outcome from the ad service"),
                  c.gaveUp ? 1 : 0);

        // Interstitials and the next video are taken again.
        WaitForInterstitial();
        EXPECT_TRUE(m.ShowInterstitialAds());
        WaitForVideo();
        m.ShowAds(AdsPlacement::ADS_MAIN, "skip", next.Finished(), next.Failed(), next.Skipped());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 0);
        EXPECT_TRUE(m.IsVideoInProgress());
        if (silent) {
            EXPECT_EQ(silent->shows, 2);
        }
        run.Step(5);
        EXPECT_EQ(first.All(), c.outcome);  // nothing more reaches the first caller
    }
};

TEST_F(AdsManagerEndingTest, ASilentServiceEndsTheVideoWhenTheLimitRunsOut) {
    Check({true,
           [](AdsManager& m, engine::HeadlessPlatform& platform, engine::HeadlessRun& run) {
               // Goes to 1 s before the limit and then 2 s on, which puts the clock 1 s past it.
               // The frames let the manager look at the clock after each jump.
               platform.AdvanceRealTime(m.videoOutcomeLimitSeconds - 1.0);
               run.Step(2);
               EXPECT_TRUE(m.IsVideoInProgress());  // not before the limit
               platform.AdvanceRealTime(2.0);
               run.Step(2);
           },
           {0, 0, 0},
           true});
}

TEST_F(AdsManagerEndingTest, ASilentServiceEndsTheVideoShortlyAfterTheGameResumes) {
    Check({true,
           [](AdsManager& m, engine::HeadlessPlatform& platform, engine::HeadlessRun& run) {
               engine::Engine::SendApplicationPause(true);
               // No frame runs during the pause, so the manager first sees the jump after the
               // resume. The ten minutes alone must not end the video; the grace period that
               // follows the resume does.
               platform.AdvanceRealTime(600.0);  // the player left the game for ten minutes
               engine::Engine::SendApplicationPause(false);
               run.Step(2);
               EXPECT_TRUE(m.IsVideoInProgress());  // the service may still report
               platform.AdvanceRealTime(m.resumeGraceSeconds + 0.5);
               run.Step(2);
           },
           {0, 0, 0},
           true});
}

TEST_F(AdsManagerEndingTest, ARewardReportedRightAfterALongPauseStillCounts) {
    Check({false,
           [this](AdsManager&, engine::HeadlessPlatform& platform, engine::HeadlessRun& run) {
               engine::Engine::SendApplicationPause(true);
               platform.AdvanceRealTime(600.0);
               engine::Engine::SendApplicationPause(false);
               // The normal service keeps its video across the pause and reports the reward after
               // the resume, before the manager gives up on it.
               ASSERT_TRUE(StepUntilRaised("rewarded video rewarded"));
               run.Step(2);
           },
           {1, 0, 0},
           false});
}

// A response may start the next video at once. The first video's other continuation, which runs
// after it in the same frame, belongs to the first video and must not deliver the second's outcome.
TEST_F(AdsManagerTest, AResponseMayStartTheNextVideoWhichEndsOnItsOwn) {
    ads->Settings().loadSeconds = 0;  // the next video is ready as soon as the last one closes
    auto& m = Manager();
    WaitForVideo();
    Outcomes second;
    int firstFinished = 0;
    ads->ScriptRewarded(RewardedEnding::CloseThenReward);  // two continuations for this video
    m.ShowAds(
        AdsPlacement::ADS_MAIN, "skip",
        [&] {
            // Runs while the first video's outcome is being delivered; the manager must already
            // treat the first as over, or the ShowAds below would be refused as a second tap.
            ++firstFinished;
            m.ShowAds(AdsPlacement::ADS_MAIN, "skip", second.Finished(), second.Failed(),
                      second.Skipped());
        },
        nullptr, nullptr);
    ASSERT_TRUE(StepUntilRaised("rewarded video rewarded"));
    run.Step();  // both continuations of the first video run
    EXPECT_EQ(firstFinished, 1);
    ASSERT_EQ(ads->RewardedShowRequests().size(), 2u);  // the second video was handed over
    EXPECT_TRUE(m.IsVideoInProgress());
    // The close continuation of the first video has run by now. Had it picked up the state of the
    // second, `second` would already show an outcome.
    EXPECT_EQ(second.All(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Record().numberAds, 1);

    ASSERT_TRUE(StepUntilRaised("rewarded video rewarded", 2));
    run.Step(5);
    EXPECT_EQ(second.All(), std::make_tuple(1, 0, 0));
    EXPECT_EQ(firstFinished, 1);
    EXPECT_EQ(Record().numberAds, 2);
}

TEST_F(AdsManagerTest, AnOutcomeAfterTheManagerIsDestroyedIsDropped) {
    engine::LogCapture log;
    auto& m = Manager();
    WaitForVideo();
    Outcomes o;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    // Leaves `m` dangling, so nothing below may use it. The service plays on and raises its reward
    // and close with no manager to take them.
    engine::SceneObject::Destroy(m.Owner());
    ASSERT_TRUE(StepUntilRaised("rewarded video closed"));
    run.Step(5);
    EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Record().numberAds, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "after the ads manager was destroyed"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(AdsManagerTest, ACallerActionThatFailsIsLoggedAndTheAdStillCounts) {
    engine::LogCapture log;
    auto& m = Manager();
    WaitForVideo();
    m.ShowAds(
        AdsPlacement::ADS_MAIN, "skip", [] { throw std::runtime_error("caller broke"); }, nullptr,
        nullptr);
    // The action throws during delivery, yet the video has to end all the same; otherwise later
    // requests would be refused.
    ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "caller broke"));
    EXPECT_EQ(Record().numberAds, 1);
}

TEST_F(AdsManagerTest, OverTheBaseBridgeAVideoFinishesInTheNextFrame) {
    // A game without an ad service: a do-nothing bridge in the scene, said to have a video.
    auto& base = engine::SceneObject::Create("NoAds").AddComponent<AdvertisementManager>();
    base.SetIsReadyVideo(true);
    auto& m = Manager();
    Outcomes o;
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", o.Finished(), o.Failed(), o.Skipped());
    // Even with nothing to play, the outcome waits for the next frame, so callers see the same
    // order as with a played video.
    EXPECT_EQ(o.All(), std::make_tuple(0, 0, 0));
    run.Step();
    EXPECT_EQ(o.All(), std::make_tuple(1, 0, 0));
    EXPECT_EQ(Record().numberAds, 1);
}

TEST_F(AdsManagerTest, TheCountersGoToTheRecordThatTheGameHandsOver) {
    // Owns the record it hands out; the test holds the host by shared_ptr, so the `owned`
    // reference stays valid throughout.
    struct Host : PlayerRecordHost {
        DataCreatePlayer owned;
        DataCreatePlayer* Record() override { return &owned; }
        void SaveRecord() override {}
    };
    auto host = std::make_shared<Host>();
    DataCreatePlayer& owned = host->owned;
    // Starting at 10 tells an increment from an overwrite: one video must give 11.
    owned.numberAds = 10;
    PlayerRecordHost::Install(host);
    auto& m = Manager();
    WaitForInterstitial();
    EXPECT_TRUE(m.ShowInterstitialAds());
    WaitForVideo();
    // Null actions are allowed: the video still runs to its end and is counted.
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", nullptr, nullptr, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); }));
    EXPECT_EQ(owned.interstitialAds, 1);
    EXPECT_EQ(owned.numberAds, 11);
    EXPECT_EQ(AdsPlayerRecord::RunRecord().numberAds, 0);
    owned.isRemoveAds = true;
    EXPECT_FALSE(m.ShowInterstitialAds());
}

TEST_F(AdsManagerTest, TheAppKeyNeverReachesAnalyticsOrTheLog) {
    engine::LogCapture log;
    StartAnalytics();
    auto& m = Manager();
    const std::string key = Bridge().freeIronSourceAppKey;
    // An empty key would be found in any text, so the searches below need a real one.
    ASSERT_FALSE(key.empty());
    WaitForInterstitial();
    m.ShowInterstitialAds();
    WaitForVideo();
    m.ShowAds(AdsPlacement::ADS_MAIN, "skip", nullptr, nullptr, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !m.IsVideoInProgress(); }));
    ASSERT_EQ(Impressions().size(), 2u);

    std::ifstream in(analytics->FilePath());
    std::stringstream file;
    file << in.rdbuf();
    // Finding the impressions first shows that the file was read; an unread file would pass the
    // search for the key without showing anything.
    EXPECT_NE(file.str().find("ads_impression"), std::string::npos);
    EXPECT_EQ(file.str().find(key), std::string::npos);
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find(key), std::string::npos) << line.message;
    }

    // What the ads sent is the two impressions with their two named parameters, and nothing
    // about the player or the device: no user id, no user property, no field of its own.
    std::istringstream lines(file.str());
    std::string text;
    int impressions = 0;
    while (std::getline(lines, text)) {
        const auto line = engine::Json::parse(text);
        std::vector<std::string> keys;
        for (auto& [k, v] : line.items()) keys.push_back(k);
        // Sorted so that the comparison does not depend on the order in which the fields are
        // stored.
        std::sort(keys.begin(), keys.end());
        const std::string kind = line.at("kind");
        // Lines of this kind carry `enabled` and no event; only their field names are checked, and
        // they do not count as impressions.
        if (kind == "collection") {
            EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "kind", "seq", "time"})) << text;
            continue;
        }
        ASSERT_EQ(kind, "event") << text;
        // Compares the whole set of fields, so any extra one, such as a user id, fails the test.
        EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "params", "seq", "time"}))
            << text;
        EXPECT_EQ(line.at("name"), "ads_impression") << text;
        ASSERT_EQ(line.at("params").size(), 2u) << text;
        EXPECT_EQ(line.at("params")[0].at("name"), "ad_type") << text;
        EXPECT_EQ(line.at("params")[1].at("name"), "ad_location") << text;
        ++impressions;
    }
    EXPECT_EQ(impressions, 2);
    EXPECT_EQ(file.str().find(engine::Device::Info().model), std::string::npos);
}
