/*
 * Follows tracking calls from the bootstrap through its wrapper to the analytics service. Start()
 * yields the wrapper and CompleteCheck() lets the pending dependency check report, which is what
 * makes the layer ready. Events logged earlier wait in the wrapper's cache and are sent when the
 * check succeeds, whereas user properties and user ids are dropped until then and screen names
 * pass straight through. Readiness belongs to the bootstrap, but each wrapper has a cache of its
 * own, and the last tests depend on that difference.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TrackingFixture.h"
#include "analytics/BrenmoorTracking.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"

using sdk::AnalyticsParameter;
using sdk::AnalyticsRecord;
using Params = std::vector<AnalyticsParameter>;

TEST_F(TrackingTest, TheBootstrapComesFromItsManagersAsset) {
    BaseTracking* t = BaseTracking::Instance();
    ASSERT_NE(t, nullptr);
    // Instance() returns the base type, so the cast is what shows which class the asset built.
    EXPECT_NE(dynamic_cast<BrenmoorTracking*>(t), nullptr);
    EXPECT_EQ(t->Owner().Name(), "(singleton) BaseTracking");
    EXPECT_FALSE(t->IsReady());
    EXPECT_EQ(t->firebase(), nullptr);  // no wrapper before Init
    EXPECT_TRUE(t->IsValidTracking());
}

TEST_F(TrackingTest, EventsLoggedBeforeReadyAreSentInOrderBeforeLaterOnes) {
    auto& fb = Start();
    // The wrapper switches collection on as it is made.
    ASSERT_FALSE(sdk->Records().empty());
    EXPECT_EQ(sdk->Records().front().kind, "collection");
    EXPECT_EQ(sdk->Records().front().value, "true");

    // None of these three reaches the service yet; they wait in the cache in call order.
    fb.ButtonClick("play", "restart");
    fb.CompleteLevel("3");
    fb.AdsComplete10();
    EXPECT_TRUE(sdk->Events().empty());
    EXPECT_EQ(fb.listEventCache().size(), 3u);
    EXPECT_FALSE(tracking->IsReady());

    CompleteCheck();
    EXPECT_TRUE(tracking->IsReady());
    // Sent directly, since the layer is ready by now. Its place at the end of the list shows that
    // the cached events had already gone out.
    fb.AdsComplete20();
    EXPECT_EQ(Names(sdk->Events()),
              (std::vector<std::string>{"button_click", "stage_end", "ads_complete_10",
                                        "ads_complete_20"}));
    // The cache is kept as it was, and nothing joins it once the layer is ready.
    EXPECT_EQ(fb.listEventCache().size(), 3u);
}

TEST_F(TrackingTest, AFailedCheckLeavesTheLayerNotReadyForTheRun) {
    engine::LogCapture log;
    sdk::AnalyticsStandInSettings s = Held();
    s.checkResult = sdk::DependencyStatus::UnavailableMissing;
    // The service with the failing result has to be installed before Start(), because the check is
    // started on the service current at that time.
    sdk = std::make_shared<sdk::AnalyticsStandIn>(s);
    sdk::AnalyticsSdk::Install(sdk);

    auto& fb = Start();
    fb.ButtonClick("play", "skip");
    CompleteCheck();
    EXPECT_EQ(log.CountExact(engine::LogLevel::Error,
                             "Could not resolve all Firebase dependencies: UnavailableMissing"),
              1);
    EXPECT_FALSE(tracking->IsReady());
    // One event before the failed check and this one after it make the two cached entries expected
    // below. The user id has no cache and is simply lost.
    fb.CompleteLevel("1");
    fb.SetUserId("someone");
    EXPECT_TRUE(sdk->Events().empty());
    EXPECT_EQ(fb.listEventCache().size(), 2u);  // events keep accumulating, never sent
    for (auto& r : sdk->Records()) {
        EXPECT_NE(r.kind, "user_id");
    }
}

TEST_F(TrackingTest, UserPropertiesWaitForReadyAndGoInLowerCaseNextFrame) {
    auto& fb = Start();
    // Properties are not cached. The frame stepped before the check gives any deferred send its
    // chance while the layer is still not ready, and the frame after it shows that readiness does
    // not bring the value back.
    fb.SetUserProperty("Before_Ready", "LOST");
    run.Step();
    CompleteCheck();
    run.Step();

    // Both name and value are lowered, and the accented letters show that the conversion must go
    // beyond ASCII: É has to become é.
    fb.SetUserProperty("Number_ADS", "ÉTÉ Twelve");
    auto properties = [&] {
        std::vector<AnalyticsRecord> out;
        for (auto& r : sdk->Records())
            if (r.kind == "user_property") out.push_back(r);
        return out;
    };
    EXPECT_TRUE(properties().empty());  // not during the call
    run.Step();
    auto sent = properties();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "number_ads");
    EXPECT_EQ(sent[0].value, "été twelve");
}

TEST_F(TrackingTest, PropertyOperationsUseTheirNamesAndDecimalValues) {
    auto& fb = Start();
    CompleteCheck();
    // This timestamp does not fit in 32 bits, so narrowing it anywhere on the way would change the
    // text. The -2 below likewise checks that the sign survives.
    fb.SetProperty_CreatedTimestamp(1700000000123LL);
    fb.SetProperty_RewardAdsWatchCount(7);
    fb.SetProperty_InterstitialAdsCount(-2);
    run.Step();
    std::vector<std::pair<std::string, std::string>> sent;
    for (auto& r : sdk->Records())
        if (r.kind == "user_property") sent.emplace_back(r.name, r.value);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"created_timestamp", "1700000000123"},
                        {"number_ads", "7"},
                        {"interstitial_ads", "-2"}}));
}

TEST_F(TrackingTest, UserIdGoesOnlyOnceReady) {
    auto& fb = Start();
    // Unlike an event, an early id is not replayed once the layer is ready; the caller has to set
    // it again.
    fb.SetUserId("early");
    CompleteCheck();
    fb.SetUserId("player-1");
    std::vector<std::string> ids;
    for (auto& r : sdk->Records())
        if (r.kind == "user_id") ids.push_back(r.value);
    EXPECT_EQ(ids, std::vector<std::string>{"player-1"});
}

TEST_F(TrackingTest, ScreenNamesPassThroughAtOnce) {
    auto& fb = Start();
    fb.SetCurrentScreen("Home", "HomeController");  // not gated
    auto records = sdk->Records();
    ASSERT_EQ(records.back().kind, "screen");
    EXPECT_EQ(records.back().name, "Home");
    EXPECT_EQ(records.back().value, "HomeController");
}

// Every event operation: its event name and its parameters, in order, with the types they travel
// as.
TEST_F(TrackingTest, EveryEventOperationSendsItsNameAndParametersInOrder) {
    using Custom = FirebaseTrackingBase::CustomParameters;
    // The label only identifies a failing case in the output. Parameters are compared in order and
    // by held type, so an integer 1 does not match a double 1.0.
    struct Case {
        const char* label;
        std::function<void(FirebaseTrackingBase&)> call;
        std::string name;
        Params params;
    };
    // Flags travel as 64-bit integers, 1 for true and 0 for false, not as booleans.
    const std::int64_t one = 1, zero = 0;
    const std::vector<Case> cases{
        {"TabToPlay absent", [](auto& f) { f.TabToPlay(); }, "tab_to_play", {}},
        {"TabToPlay custom",
         [](auto& f) {
             // zeta comes before alpha so that a container sorting by key would fail this case.
             f.TabToPlay(Custom{{"zeta", "1"}, {"alpha", "2"}});
         },
         "tab_to_play",
         {{"zeta", "1"}, {"alpha", "2"}}},
        {"AdsComplete10", [](auto& f) { f.AdsComplete10(); }, "ads_complete_10", {}},
        {"AdsComplete20", [](auto& f) { f.AdsComplete20(); }, "ads_complete_20", {}},
        {"ButtonClick",
         [](auto& f) { f.ButtonClick("play", "skip"); },
         "button_click",
         {{"category", "play"}, {"name", "skip"}}},
        {"CompleteLevel", [](auto& f) { f.CompleteLevel("12"); }, "stage_end", {{"win", "12"}}},
        {"StageStart",
         [](auto& f) {
             // The stage and artifact levels arrive as integers and the stats as doubles, so 20
             // becomes 20.0. The fractions 1.5, 0.25 and 0.5 are exact in a float and compare
             // equal after widening; a value such as 0.1f would not equal 0.1.
             f.StageStart(4, 1.5f, 20, 3, 0.25f, 0.5f, 2, "a1", "a2", "a3", "a4", 1, 2, 3, 4);
         },
         "stage_start",
         {{"stage", std::int64_t{4}},
          {"attack", 1.5},
          {"hp", 20.0},
          {"move_speed", 3.0},
          {"attack_speed", 0.25},
          {"crit_chance", 0.5},
          {"crit_damage", 2.0},
          {"artifact_1", "a1"},
          {"artifact_2", "a2"},
          {"artifact_3", "a3"},
          {"artifact_4", "a4"},
          {"level_artifact_1", std::int64_t{1}},
          {"level_artifact_2", std::int64_t{2}},
          {"level_artifact_3", std::int64_t{3}},
          {"level_artifact_4", std::int64_t{4}}}},
        {"SkillPick",
         [](auto& f) { f.SkillPick(2, "dash"); },
         "skill_pick",
         {{"stage", std::int64_t{2}}, {"skill", "dash"}}},
        {"StageEnd win, no revive",
         [](auto& f) { f.StageEnd(5, true, false, 1, 2, 3, 4, 5, 6); },
         "stage_end",
         {{"stage", std::int64_t{5}},
          {"revive", zero},
          {"win", one},
          {"attack", 1.0},
          {"hp", 2.0},
          {"move_speed", 3.0},
          {"attack_speed", 4.0},
          {"crit_chance", 5.0},
          {"crit_damage", 6.0}}},
        {"UpdateResource",
         [](auto& f) {
             // The event name is compared exactly as update_resouce, and the enum travels as its
             // name, here Buy.
             f.UpdateResource("currency", "gold", "shop", 50, TypeActionResources::Buy);
         },
         "update_resouce",
         {{"item_category", "currency"},
          {"item_name", "gold"},
          {"source", "shop"},
          {"value", std::int64_t{50}},
          {"type", "Buy"}}},
        {"UpdateResource Spend",
         [](auto& f) { f.UpdateResource("c", "n", "s", -1, TypeActionResources::Spend); },
         "update_resouce",
         {{"item_category", "c"},
          {"item_name", "n"},
          {"source", "s"},
          {"value", std::int64_t{-1}},
          {"type", "Spend"}}},
        {"EventAdsImpression",
         [](auto& f) { f.EventAdsImpression("show", "Rewarded", "skip", true); },
         "ads_impression",
         {{"ad_type", "Rewarded"}, {"ad_location", "skip"}}},
        {"EventAdsImpression custom",
         [](auto& f) {
             // The first argument and the flag do not appear among the parameters sent. Custom
             // pairs follow the two fixed ones in the caller's order, k2 before k1.
             f.EventAdsImpression("show", "Intersititial", "Battle", false,
                                  Custom{{"k2", "v2"}, {"k1", "v1"}});
         },
         "ads_impression",
         {{"ad_type", "Intersititial"}, {"ad_location", "Battle"}, {"k2", "v2"}, {"k1", "v1"}}},
    };

    auto& fb = Start();
    CompleteCheck();
    for (const auto& c : cases) {
        // Events pile up across the cases, so each one checks that the count grew by exactly one
        // and looks only at the last entry.
        const auto before = sdk->Events().size();
        c.call(fb);
        auto events = sdk->Events();
        ASSERT_EQ(events.size(), before + 1) << c.label;
        EXPECT_EQ(events.back().name, c.name) << c.label;
        EXPECT_EQ(events.back().params, c.params) << c.label;
    }
}

TEST_F(TrackingTest, TheWrapperOutlivesItsBootstrap) {
    auto& fb = Start();
    // Logged before the check reports, so this event exists only in the wrapper's cache when the
    // bootstrap is destroyed.
    fb.CompleteLevel("2");
    engine::SceneObject::Destroy(tracking->Owner());
    run.Step();  // the bootstrap is gone; its check is still pending
    EXPECT_EQ(BaseTracking::Instance(), nullptr);
    // The pending check can still flush that cache although Instance() is already null, so the
    // flush must not depend on the bootstrap being alive.
    CompleteCheck();
    EXPECT_EQ(Names(sdk->Events()), std::vector<std::string>{"stage_end"});
}

TEST_F(TrackingTest, ASecondInitStartsAnotherCheckWithAFreshCache) {
    auto& first = Start();
    first.CompleteLevel("1");
    // Another Init() replaces the wrapper without cancelling the first check. From here on, first
    // is used only for its address.
    tracking->Init();
    auto& second = *tracking->firebase();
    EXPECT_NE(&first, &second);
    EXPECT_TRUE(second.listEventCache().empty());
    second.CompleteLevel("2");
    CompleteCheck();
    EXPECT_EQ(sdk->ChecksStarted(), 2);
    // Each wrapper hands over its own cache when its check reports.
    auto events = sdk->Events();
    ASSERT_EQ(events.size(), 2u);
    std::vector<std::string> wins{std::get<std::string>(events[0].params[0].value),
                                  std::get<std::string>(events[1].params[0].value)};
    // The two checks may report in either order, so the values are sorted before comparison.
    std::sort(wins.begin(), wins.end());
    EXPECT_EQ(wins, (std::vector<std::string>{"1", "2"}));
}

// A wrapper made on its own goes by the bootstrap's readiness, as every wrapper's gate does.
TEST_F(TrackingTest, AWrapperMadeOnItsOwnFollowsTheBootstrapsReadiness) {
    // Only the bootstrap is needed here; the wrapper it returns is left unused.
    Start();
    BrenmoorFirebaseTracking own;
    own.CompleteLevel("4");
    EXPECT_TRUE(sdk->Events().empty());
    EXPECT_EQ(own.listEventCache().size(), 1u);
    CompleteCheck();
    // This goes out at once although 4 still sits in the cache, so 5 reaches the service first.
    // Order is kept only when the cache is pushed before later events are logged.
    own.CompleteLevel("5");
    auto events = sdk->Events();
    ASSERT_EQ(events.size(), 1u);  // its cache is its own: the check sent the bootstrap's
    EXPECT_EQ(events[0].params, (Params{{"win", "5"}}));
    // Pushing by hand is the only way this wrapper's cache gets sent here, because no check was
    // started for it.
    own.PushEventCachedToServer();
    events = sdk->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].params, (Params{{"win", "4"}}));
}
