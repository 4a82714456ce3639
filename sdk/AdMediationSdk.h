#pragma once
// AdMediationSdk: the operations and events the game's ad bridge needs of an ad-mediation
// service, and the run's instance of it. The default instance is AdMediationStandIn, a simulated
// service with fill, load latency and readiness; tests install their own scripted one.
//
// Everything here runs on the main thread. The engine calls Update() once per frame (in the
// update phase), and the service raises its events from there, as a real one delivers its
// callbacks on the main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "sdk/SdkEvent.h"

namespace sdk {

struct AdError {
    int code = 0;
    std::string description;
};

// The placement a rewarded video was shown under, with the reward it carries.
struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

enum class BannerSize { Banner, Large, Rectangle, Smart, Adaptive };
enum class BannerPosition { Top, Bottom };

struct AdMediationEvents {
    // rewarded video
    SdkEvent<> rewardedVideoAdOpened{"rewarded video opened"};
    SdkEvent<> rewardedVideoAdClosed{"rewarded video closed"};
    SdkEvent<bool> rewardedVideoAvailabilityChanged{"rewarded video availability changed"};
    SdkEvent<> rewardedVideoAdStarted{"rewarded video started"};
    SdkEvent<> rewardedVideoAdEnded{"rewarded video ended"};
    SdkEvent<const AdPlacementInfo&> rewardedVideoAdRewarded{"rewarded video rewarded"};
    SdkEvent<const AdError&> rewardedVideoAdShowFailed{"rewarded video show failed"};
    SdkEvent<const AdPlacementInfo&> rewardedVideoAdClicked{"rewarded video clicked"};
    // interstitial
    SdkEvent<> interstitialAdReady{"interstitial ready"};
    SdkEvent<const AdError&> interstitialAdLoadFailed{"interstitial load failed"};
    SdkEvent<> interstitialAdShowSucceeded{"interstitial show succeeded"};
    SdkEvent<const AdError&> interstitialAdShowFailed{"interstitial show failed"};
    SdkEvent<> interstitialAdClicked{"interstitial clicked"};
    SdkEvent<> interstitialAdOpened{"interstitial opened"};
    SdkEvent<> interstitialAdClosed{"interstitial closed"};
    // banner
    SdkEvent<> bannerAdLoaded{"banner loaded"};
    SdkEvent<const AdError&> bannerAdLoadFailed{"banner load failed"};
    SdkEvent<> bannerAdClicked{"banner clicked"};
    SdkEvent<> bannerAdScreenPresented{"banner screen presented"};
    SdkEvent<> bannerAdScreenDismissed{"banner screen dismissed"};
    SdkEvent<> bannerAdLeftApplication{"banner left application"};
};

class AdMediationSdk : public engine::RunService {
  public:
    // The ad-unit names that Init accepts.
    static constexpr std::string_view REWARDED_VIDEO = "rewardedvideo";
    static constexpr std::string_view INTERSTITIAL = "interstitial";
    static constexpr std::string_view BANNER = "banner";

    virtual ~AdMediationSdk() = default;

    // Starts the named ad units for this app key.
    virtual void Init(std::string_view appKey, const std::vector<std::string>& adUnits) = 0;
    // With client-side callbacks on, the rewarded event is delivered to the game itself.
    virtual void SetClientSideCallbacks(bool enabled) = 0;
    // A diagnostic check of the set-up, written to the log.
    virtual void ValidateIntegration() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;  // under the default placement
    virtual void ShowRewardedVideo(std::string_view placementName) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    // Called by the engine once per frame.
    void Update() override {}

    AdMediationEvents& Events() { return events_; }

    // The run's service: the one installed, else a new AdMediationStandIn with default settings.
    static std::shared_ptr<AdMediationSdk> Current();
    // Replaces the run's service. Null goes back to the default.
    static void Install(std::shared_ptr<AdMediationSdk> sdk);

  protected:
    AdMediationEvents events_;
};

}  // namespace sdk
