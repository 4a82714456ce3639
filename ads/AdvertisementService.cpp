#include "ads/AdvertisementService.h"

#include "engine/Logger.h"
#include "engine/Ref.h"
#include "framework/Extensions.h"

HARBOUR_COMPONENT(AdvertisementService) {
    r.Base<AdvertisementManager>();
    r.Field("loadAdsOnCreate", &AdvertisementService::loadAdsOnCreate);
}

namespace {
// Runs a held action once: it is taken out first, so an action that starts a new cycle keeps the
// actions that cycle stores.
void RunOnce(AdvertisementManager::Action& held) {
    if (!held) return;
    auto action = std::move(held);
    held = nullptr;
    action();
}
}  // namespace

sdk::AdMediationSdk& AdvertisementService::Sdk() {
    if (!_sdk) _sdk = sdk::AdMediationSdk::Current();
    return *_sdk;
}

// Each handler reaches the bridge through a Ref: an event the service raises after the bridge was
// destroyed finds it absent and is dropped with a log line.
template <class... Args>
void AdvertisementService::Subscribe(sdk::SdkEvent<Args...>& event,
                                     void (AdvertisementService::*handler)(Args...)) {
    engine::Ref<AdvertisementService> self(this);
    const auto id = event.Subscribe([self, handler, name = event.Name()](Args... args) {
        if (auto* bridge = self.Get()) {
            (bridge->*handler)(args...);
        } else {
            engine::Logger::Warning("[Ads] '" + std::string(name) +
                                    "' arrived after the ad bridge was destroyed; ignored");
        }
    });
    _unsubscribe.push_back([&event, id] { event.Unsubscribe(id); });
}

// ---------------------------------------------------------------- start-up

void AdvertisementService::OnCreate() {
    if (loadAdsOnCreate) LoadAds();
}

void AdvertisementService::LoadAds() {
    // Started once per key: a start without a key is refused here, before the service sees it,
    // and a start with a key other than the last one is tried again (the service may have refused
    // that one), so a key set or corrected later still starts the ads.
    if (isInit && freeIronSourceAppKey == _startedKey) return;
    if (freeIronSourceAppKey.find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Logger::Error(
            "[Ads] LoadAds: no app key is set (freeIronSourceAppKey in "
            "Managers/AdvertisementManager); the ad service is not started; set the key and call "
            "LoadAds again");
        return;
    }
    isInit = true;
    _startedKey = freeIronSourceAppKey;
    auto& sdk = Sdk();
    if (_unsubscribe.empty()) SubscribeAll();
    sdk.Init(freeIronSourceAppKey, {std::string(sdk::AdMediationSdk::REWARDED_VIDEO)});
    sdk.SetClientSideCallbacks(true);
    sdk.Init(freeIronSourceAppKey, {std::string(sdk::AdMediationSdk::INTERSTITIAL)});
    sdk.Init(freeIronSourceAppKey, {std::string(sdk::AdMediationSdk::BANNER)});
    sdk.ValidateIntegration();
    RequestInterstitial();
}

void AdvertisementService::SubscribeAll() {
    auto& e = Sdk().Events();
    using S = AdvertisementService;
    Subscribe(e.rewardedVideoAdOpened, &S::RewardedVideoAdOpenedEvent);
    Subscribe(e.rewardedVideoAdClosed, &S::RewardedVideoAdClosedEvent);
    Subscribe(e.rewardedVideoAvailabilityChanged, &S::RewardedVideoAvailabilityChangedEvent);
    Subscribe(e.rewardedVideoAdStarted, &S::RewardedVideoAdStartedEvent);
    Subscribe(e.rewardedVideoAdEnded, &S::RewardedVideoAdEndedEvent);
    Subscribe(e.rewardedVideoAdRewarded, &S::RewardedVideoAdRewardedEvent);
    Subscribe(e.rewardedVideoAdShowFailed, &S::RewardedVideoAdShowFailedEvent);
    Subscribe(e.rewardedVideoAdClicked, &S::RewardedVideoAdClickEvent);
    Subscribe(e.interstitialAdReady, &S::InterstitialAdReadyEvent);
    Subscribe(e.interstitialAdLoadFailed, &S::InterstitialAdLoadFailedEvent);
    Subscribe(e.interstitialAdShowSucceeded, &S::InterstitialAdShowSucceededEvent);
    Subscribe(e.interstitialAdShowFailed, &S::InterstitialAdShowFailedEvent);
    Subscribe(e.interstitialAdClicked, &S::InterstitialAdClickedEvent);
    Subscribe(e.interstitialAdOpened, &S::InterstitialAdOpenedEvent);
    Subscribe(e.interstitialAdClosed, &S::InterstitialAdClosedEvent);
    Subscribe(e.bannerAdLoaded, &S::BannerAdLoadedEvent);
    Subscribe(e.bannerAdLoadFailed, &S::BannerAdLoadFailedEvent);
    Subscribe(e.bannerAdClicked, &S::BannerAdClickedEvent);
    Subscribe(e.bannerAdScreenPresented, &S::BannerAdScreenPresentedEvent);
    Subscribe(e.bannerAdScreenDismissed, &S::BannerAdScreenDismissedEvent);
    Subscribe(e.bannerAdLeftApplication, &S::BannerAdLeftApplicationEvent);
}

void AdvertisementService::OnDestroy() {
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
    AdvertisementManager::OnDestroy();
}

void AdvertisementService::OnApplicationPause(bool paused) {
    Sdk().OnApplicationPause(paused);
}

// ---------------------------------------------------------------- rewarded video

bool AdvertisementService::IsReadyVideo() {
    return Sdk().IsRewardedVideoAvailable();
}

void AdvertisementService::ShowVideo(AdsPlacement placement, Action finished, Action failed,
                                     Action skipped) {
    finishVideo = std::move(finished);
    skipVideo = std::move(skipped);
    failVideo = std::move(failed);

    // A placement without a name (ADS_ELITE, a value outside the table, or no table) is shown
    // under the service's default placement; that is not a failure, so nothing is reported.
    const auto index = static_cast<std::int32_t>(placement);
    if (index >= 0 && static_cast<std::size_t>(index) < ADS_PLACE.size()) {
        Sdk().ShowRewardedVideo(ADS_PLACE[static_cast<std::size_t>(index)]);
        return;
    }
    Sdk().ShowRewardedVideo();
}

void AdvertisementService::RewardedVideoAdOpenedEvent() {
    _isAdsRewarded = false;
}

void AdvertisementService::RewardedVideoAdClosedEvent() {
    if (!_isAdsRewarded) RunOnce(skipVideo);
}

void AdvertisementService::RewardedVideoAvailabilityChangedEvent(bool) {}
void AdvertisementService::RewardedVideoAdStartedEvent() {}
void AdvertisementService::RewardedVideoAdEndedEvent() {}

void AdvertisementService::RewardedVideoAdRewardedEvent(const sdk::AdPlacementInfo&) {
    _isAdsRewarded = true;
    RunOnce(finishVideo);
}

void AdvertisementService::RewardedVideoAdShowFailedEvent(const sdk::AdError&) {
    RunOnce(failVideo);
}

void AdvertisementService::RewardedVideoAdClickEvent(const sdk::AdPlacementInfo&) {}

// ---------------------------------------------------------------- interstitial

bool AdvertisementService::IsLoadedInterstitial() {
    const bool ready = Sdk().IsInterstitialReady();
    engine::Logger::Info(std::string("Interstitial Ready ") + (ready ? "True" : "False"));
    if (!ready) RequestInterstitial();
    return Sdk().IsInterstitialReady();
}

void AdvertisementService::RequestInterstitial() {
    Sdk().LoadInterstitial();
}

void AdvertisementService::ShowInterstitial() {
    if (!IsLoadedInterstitial()) return;
    if (!_showInterstitial) {
        // Runs on this component's timeline, so the bridge is alive whenever it runs.
        _showInterstitial = [this] {
            if (Sdk().IsInterstitialReady()) Sdk().ShowInterstitial();
        };
    }
    Extensions::StartDelayMethod(*this, 0.0f, _showInterstitial);
}

void AdvertisementService::InterstitialAdReadyEvent() {}
void AdvertisementService::InterstitialAdLoadFailedEvent(const sdk::AdError&) {}
void AdvertisementService::InterstitialAdShowSucceededEvent() {}
void AdvertisementService::InterstitialAdShowFailedEvent(const sdk::AdError&) {}
void AdvertisementService::InterstitialAdClickedEvent() {}
void AdvertisementService::InterstitialAdOpenedEvent() {}
void AdvertisementService::InterstitialAdClosedEvent() {
    RequestInterstitial();
}
void AdvertisementService::InterstitialAdRewardedEvent() {}

// ---------------------------------------------------------------- banner

void AdvertisementService::LoadBanner() {
    Sdk().LoadBanner(sdk::BannerSize::Adaptive, sdk::BannerPosition::Bottom);
}

void AdvertisementService::BannerAdLoadedEvent() {}
void AdvertisementService::BannerAdLoadFailedEvent(const sdk::AdError&) {}
void AdvertisementService::BannerAdClickedEvent() {}
void AdvertisementService::BannerAdScreenPresentedEvent() {}
void AdvertisementService::BannerAdScreenDismissedEvent() {}
void AdvertisementService::BannerAdLeftApplicationEvent() {}
