/*
 * Simulates an ad service with a queue of timed actions. Load and show requests update their state
 * at once and put closures into the queue; Update runs those that are due, and most events are
 * emitted from there. A unit must be started by Init before it can load or show. Rewarded videos
 * and interstitials share onScreen_, so only one of them can be up at a time; banners stay out of
 * it. Rewarded videos reload by themselves after a failed load or a close, while interstitials and
 * banners wait for the next load call.
 */
#include "sdk/AdMediationStandIn.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Time.h"

namespace sdk {

using namespace engine;

AdMediationStandIn::AdMediationStandIn(AdMediationStandInSettings settings) : settings_(settings) {}

// ---------------------------------------------------------------- clock

double AdMediationStandIn::Now() const {
    // Without a running engine the time stays 0, so Update then runs actions scheduled without
    // delay but none with a positive one.
    return Engine::Running() ? Time::RealtimeSinceStartup() : 0.0;
}

void AdMediationStandIn::Schedule(double delaySeconds, std::function<void()> action) {
    // The sequence number settles ties between equal times. The action is never run here, so a
    // caller always returns before its scheduled events are raised.
    pending_.push_back({Now() + std::max(0.0, delaySeconds), nextSeq_++, std::move(action)});
}

void AdMediationStandIn::Update() {
    // Due times are not moved by a pause; whatever fell due meanwhile runs in the first update
    // after it.
    if (paused_) return;
    // Read once for the whole update: an action scheduled during it runs now only if its time is
    // not past this reading.
    const double now = Now();
    // Due actions run in time order, then in the order they were scheduled; an action may
    // schedule more, which run in this update when they are already due.
    for (;;) {
        // The search starts afresh each round because the last action may have changed the queue.
        // Due entries (time 2.0, seq 5), (1.5, 7) and (2.0, 3) run as 7, 3, 5.
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->at > now) continue;
            if (due == pending_.end() || it->at < due->at ||
                (it->at == due->at && it->seq < due->seq))
                due = it;
        }
        if (due == pending_.end()) break;
        // Taken out and erased before the call: the action may schedule more, which could
        // invalidate the iterator or move the function while it runs.
        auto action = std::move(due->action);
        pending_.erase(due);
        action();
    }
}

// ---------------------------------------------------------------- start-up

void AdMediationStandIn::Init(std::string_view appKey, const std::vector<std::string>& adUnits) {
    if (appKey.empty()) {
        Logger::Error("[AdMediation] Init refused: no app key was given; no ad unit is started");
        return;
    }
    // A second Init with the same key goes on, so further units can be started later.
    if (!appKey_.empty() && appKey != appKey_) {
        Logger::Warning(
            "[AdMediation] Init with a different app key ignored; the service keeps the first one");
        return;
    }
    appKey_ = std::string(appKey);
    for (const auto& unit : adUnits) {
        if (unit != REWARDED_VIDEO && unit != INTERSTITIAL && unit != BANNER) {
            Logger::Warning("[AdMediation] Init: unknown ad unit '" + unit + "' ignored");
            continue;
        }
        // A unit started before is passed over, which keeps it from being listed or loaded twice.
        if (started_.count(unit)) continue;
        started_.insert(unit);
        startedOrder_.push_back(unit);
        // Rewarded videos load on their own once their unit is started.
        if (unit == REWARDED_VIDEO) LoadRewarded();
    }
}

void AdMediationStandIn::SetClientSideCallbacks(bool enabled) {
    clientSideCallbacks_ = enabled;
}

void AdMediationStandIn::ValidateIntegration() {
    ++integrationChecks_;
    std::string units;
    for (auto& u : startedOrder_) units += (units.empty() ? "" : ", ") + u;
    Logger::Info("[AdMediation] Integration check: stand-in service; units started: " +
                 (units.empty() ? std::string("none") : units) +
                 "; client-side callbacks: " + (clientSideCallbacks_ ? "on" : "off"));
}

bool AdMediationStandIn::IsUnitStarted(std::string_view adUnit) const {
    return started_.count(adUnit) > 0;
}

void AdMediationStandIn::OnApplicationPause(bool paused) {
    paused_ = paused;
}

void AdMediationStandIn::FailNextLoad(std::string_view adUnit) {
    // Looked at when a load ends, not when it starts, so it also hits a load already under way.
    failNextLoad_.insert(std::string(adUnit));
}

std::optional<AdError> AdMediationStandIn::LoadOutcome(std::string_view adUnit, bool fill) {
    // The forced failure comes first and is used up even when offline: the first load then reports
    // kLoadFailed and the next one kNoInternet. An empty result means success.
    if (auto it = failNextLoad_.find(adUnit); it != failNextLoad_.end()) {
        failNextLoad_.erase(it);
        return AdError{kLoadFailed, "Load failed: the request timed out"};
    }
    if (Engine::Running() && Device::InternetReachability() == NetworkReachability::NotReachable)
        return AdError{kNoInternet, "No internet connection"};
    if (!fill) return AdError{kNoFill, "No ads to show"};
    return std::nullopt;
}

// ---------------------------------------------------------------- rewarded video

void AdMediationStandIn::LoadRewarded() {
    // One load at a time, and none while a video is ready.
    if (rewardedLoading_ || rewardedAvailable_) return;
    rewardedLoading_ = true;
    Schedule(settings_.loadSeconds, [this] {
        rewardedLoading_ = false;
        // The result of a load that ends during a rewarded video is dropped; CloseRewarded starts
        // a new one.
        if (onScreen_ == OnScreen::Rewarded) return;
        if (auto error = LoadOutcome(REWARDED_VIDEO, settings_.rewardedFill)) {
            // The loading flag is already cleared, so the retry passes the guard. Retries go on
            // until a load succeeds, and no event reports the failures.
            Schedule(settings_.retrySeconds, [this] { LoadRewarded(); });
            return;
        }
        SetRewardedAvailable(true);
    });
}

void AdMediationStandIn::SetRewardedAvailable(bool available) {
    // Raises the event only on a change, so handlers see no repeats from here.
    if (rewardedAvailable_ == available) return;
    rewardedAvailable_ = available;
    Emit(events_.rewardedVideoAvailabilityChanged, available);
}

bool AdMediationStandIn::IsRewardedVideoAvailable() {
    // Also false while an interstitial is up, although no availability event is raised for that.
    return rewardedAvailable_ && onScreen_ == OnScreen::None;
}

void AdMediationStandIn::ShowRewardedVideo() {
    ShowRewarded(std::nullopt);
}

void AdMediationStandIn::ShowRewardedVideo(std::string_view placementName) {
    ShowRewarded(std::string(placementName));
}

void AdMediationStandIn::ShowRewarded(std::optional<std::string> placement) {
    // Records refused requests too; an empty entry means that no placement was named.
    rewardedShows_.push_back(placement);
    auto fail = [this](AdError error) {
        // Even an immediate refusal is queued, so the caller's show call returns before its
        // failure handler runs. The error is captured by value because the closure outlives this
        // call.
        Schedule(0, [this, error] { Emit(events_.rewardedVideoAdShowFailed, error); });
    };
    if (!IsUnitStarted(REWARDED_VIDEO))
        return fail({kNotInitialised, "Rewarded video is not initialised"});
    if (onScreen_ != OnScreen::None) {
        Logger::Warning("[AdMediation] Rewarded video refused: an ad is already on screen");
        return fail({kAdOnScreen, "An ad is already showing"});
    }
    if (!rewardedAvailable_) return fail({kNoAdReady, "No ads to show"});

    RewardedEnding ending = settings_.rewardedEnding;
    // A scripted ending is used up only by a show that got past the checks above; once the script
    // is empty, the setting applies again.
    if (!scripted_.empty()) {
        ending = scripted_.front();
        scripted_.pop_front();
    }
    if (ending == RewardedEnding::ShowFails) {
        // This change is announced inside the call, while the failure itself follows from the
        // queue. The reload then starts at once, as nothing is on screen.
        SetRewardedAvailable(false);
        fail({kShowFailed, "Show failed: the video could not be played"});
        LoadRewarded();
        return;
    }

    // Set before any event, so a second show request in the same frame is refused with
    // kAdOnScreen.
    onScreen_ = OnScreen::Rewarded;
    // Set directly instead of through SetRewardedAvailable, so the availability event comes from
    // the queue, after opened and started.
    rewardedAvailable_ = false;
    AdPlacementInfo info{placement.value_or(std::string(kDefaultPlacement)), "Virtual Item", 1};
    onScreenPlacement_ = info;
    Schedule(0, [this] {
        Emit(events_.rewardedVideoAdOpened);
        Emit(events_.rewardedVideoAdStarted);
        Emit(events_.rewardedVideoAvailabilityChanged, false);
    });
    const double length = ending == RewardedEnding::ClosedEarly ? settings_.closedEarlySeconds
                                                                : settings_.videoSeconds;
    // Scheduled after the opening events, so even a length of 0 closes the video only after them.
    Schedule(length, [this, ending, info] { FinishRewarded(ending, info); });
}

void AdMediationStandIn::FinishRewarded(RewardedEnding ending, const AdPlacementInfo& info) {
    switch (ending) {
        case RewardedEnding::RewardThenClose:
            Emit(events_.rewardedVideoAdEnded);
            Reward(info);
            CloseRewarded();
            break;
        // The reward arrives when the closed event has already gone out and the next load has been
        // started.
        case RewardedEnding::CloseThenReward:
            Emit(events_.rewardedVideoAdEnded);
            CloseRewarded();
            Reward(info);
            break;
        case RewardedEnding::ClosedEarly:
        // ShowRewarded returns before scheduling a finish for ShowFails, so only ClosedEarly gets
        // here: closed, with neither an ended event nor a reward.
        case RewardedEnding::ShowFails:
            CloseRewarded();
            break;
    }
}

void AdMediationStandIn::CloseRewarded() {
    // Cleared before the event, so a closed handler can already show an interstitial.
    onScreen_ = OnScreen::None;
    Emit(events_.rewardedVideoAdClosed);
    LoadRewarded();
}

void AdMediationStandIn::Reward(const AdPlacementInfo& info) {
    // Checked when the reward falls due, so switching callbacks during a video still counts for
    // it.
    if (!clientSideCallbacks_) {
        Logger::Info("[AdMediation] Reward for '" + info.placementName +
                     "' goes to the server only: client-side callbacks are off");
        return;
    }
    Emit(events_.rewardedVideoAdRewarded, info);
}

// ---------------------------------------------------------------- interstitial

void AdMediationStandIn::LoadInterstitial() {
    ++interstitialLoads_;
    if (!IsUnitStarted(INTERSTITIAL)) {
        Schedule(0, [this] {
            Emit(events_.interstitialAdLoadFailed,
                 AdError{kNotInitialised, "Interstitial is not initialised"});
        });
        return;
    }
    // A repeated request is counted above but raises no event of its own; the load under way
    // reports for both.
    if (interstitialReady_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    Schedule(settings_.loadSeconds, [this] {
        interstitialLoading_ = false;
        if (auto error = LoadOutcome(INTERSTITIAL, settings_.interstitialFill)) {
            Emit(events_.interstitialAdLoadFailed, *error);
            return;
        }
        interstitialReady_ = true;
        Emit(events_.interstitialAdReady);
    });
}

bool AdMediationStandIn::IsInterstitialReady() {
    return interstitialReady_;
}

void AdMediationStandIn::ShowInterstitial() {
    ++interstitialShowRequests_;
    auto fail = [this](AdError error) {
        Schedule(0, [this, error] { Emit(events_.interstitialAdShowFailed, error); });
    };
    if (!IsUnitStarted(INTERSTITIAL))
        return fail({kNotInitialised, "Interstitial is not initialised"});
    if (onScreen_ != OnScreen::None) {
        Logger::Warning("[AdMediation] Interstitial refused: an ad is already on screen");
        return fail({kAdOnScreen, "An ad is already showing"});
    }
    if (!interstitialReady_) return fail({kNoAdReady, "No ads to show"});
    // Used up before the failure setting is looked at, so a failed show also needs a new load.
    interstitialReady_ = false;
    if (settings_.interstitialShowFails)
        return fail({kShowFailed, "Show failed: the ad could not be played"});

    onScreen_ = OnScreen::Interstitial;
    ++interstitialsShown_;
    Schedule(0, [this] {
        Emit(events_.interstitialAdOpened);
        Emit(events_.interstitialAdShowSucceeded);
    });
    Schedule(settings_.interstitialSeconds, [this] {
        // Cleared first, so a closed handler can show the next ad. Nothing is reloaded here.
        onScreen_ = OnScreen::None;
        Emit(events_.interstitialAdClosed);
    });
}

// ---------------------------------------------------------------- banner

void AdMediationStandIn::LoadBanner(BannerSize size, BannerPosition position) {
    ++bannerLoads_;
    bannerSize_ = size;
    bannerPosition_ = position;
    if (!IsUnitStarted(BANNER)) {
        Schedule(0, [this] {
            Emit(events_.bannerAdLoadFailed, AdError{kNotInitialised, "Banner is not initialised"});
        });
        return;
    }
    // A request during a load only replaces the size and position stored above.
    if (bannerLoading_) return;
    bannerLoading_ = true;
    Schedule(settings_.loadSeconds, [this] {
        bannerLoading_ = false;
        if (auto error = LoadOutcome(BANNER, settings_.bannerFill)) {
            // bannerOnScreen_ is left alone, so a banner from an earlier load stays up and can be
            // clicked.
            Emit(events_.bannerAdLoadFailed, *error);
            return;
        }
        bannerOnScreen_ = true;
        Emit(events_.bannerAdLoaded);
    });
}

void AdMediationStandIn::ClickAdOnScreen() {
    // Clicks are emitted inside the call, not through the queue, and do nothing when no ad is up.
    if (onScreen_ == OnScreen::Rewarded)
        Emit(events_.rewardedVideoAdClicked, onScreenPlacement_);
    else if (onScreen_ == OnScreen::Interstitial)
        Emit(events_.interstitialAdClicked);
}

void AdMediationStandIn::ClickBanner() {
    if (!bannerOnScreen_) return;
    Emit(events_.bannerAdClicked);
    Emit(events_.bannerAdScreenPresented);
    Emit(events_.bannerAdLeftApplication);
    Emit(events_.bannerAdScreenDismissed);
}

}  // namespace sdk
