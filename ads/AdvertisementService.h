#pragma once
// AdvertisementService: the ad bridge over the ad-mediation service. LoadAds() starts the service
// once for the three ad units and subscribes the handlers below; the service's events become the
// three rewarded-video outcomes (finished, skipped, failed) and the next interstitial load.
//
// Rewarded-video cycle: ShowVideo stores the three actions; opened clears the reward flag;
// rewarded sets it and runs `finishVideo`; closed runs `skipVideo` only if no reward came since
// opened; show failed runs `failVideo`. Each handler runs and clears only its own action, at once,
// inside the service's event; any delay is the caller's.
//
// A new ShowVideo always starts a new cycle and replaces the three actions; keeping one caller's
// outcome from reaching another is the ads manager's policy, the bridge's only caller. Events that
// arrive after the bridge was destroyed are ignored with a log line.
//
// Start-up: LoadAds() without an app key logs an error and starts nothing, so a later call with the
// key set can still start the service. The game's own code never calls LoadAds(); the asset's
// `loadAdsOnCreate` setting makes the bridge call it when it is created, which the boot sequence
// does before the ads manager asks for its first interstitial.
#include <memory>
#include <vector>

#include "ads/AdvertisementManager.h"
#include "sdk/AdMediationSdk.h"

class AdvertisementService : public AdvertisementManager {
  public:
    // ---- settings
    bool loadAdsOnCreate = false;

    // ---- state
    Action finishVideo;
    Action skipVideo;
    Action failVideo;
    bool isInit = false;  // a start with a key has reached the service

    const std::string& IronSourceAppKey() const { return freeIronSourceAppKey; }
    bool IsAdsRewarded() const { return _isAdsRewarded; }

    // ---- operations
    bool IsReadyVideo() override;
    bool IsLoadedInterstitial() override;
    void ShowVideo(AdsPlacement placement, Action finished, Action failed, Action skipped) override;
    void RequestInterstitial() override;
    void ShowInterstitial() override;
    void LoadAds() override;
    void LoadBanner() override;

    // ---- the service's events
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const sdk::AdPlacementInfo& placement);
    void RewardedVideoAdShowFailedEvent(const sdk::AdError& error);
    void RewardedVideoAdClickEvent(const sdk::AdPlacementInfo& placement);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const sdk::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const sdk::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdRewardedEvent();  // subscribed to nothing
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const sdk::AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();

    // ---- hooks
    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    sdk::AdMediationSdk& Sdk();
    void SubscribeAll();
    template <class... Args>
    void Subscribe(sdk::SdkEvent<Args...>& event, void (AdvertisementService::*handler)(Args...));

    bool _isAdsRewarded = false;
    std::string _startedKey;   // the key of the last start that reached the service
    Action _showInterstitial;  // made once, reused for every show
    std::shared_ptr<sdk::AdMediationSdk> _sdk;
    std::vector<std::function<void()>> _unsubscribe;
};
