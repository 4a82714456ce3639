#pragma once
// AdvertisementManager: the ad bridge's base, a persistent service
// ("Managers/AdvertisementManager") whose operations do nothing, so that a game without an ad
// service still runs: a rewarded video "finishes" at once, nothing is ever ready, every other
// request is ignored. The game's asset holds an AdvertisementService, which overrides these with
// calls to the ad-mediation service; callers only ever use this type's operations.
#include <functional>
#include <string>
#include <vector>

#include "ads/AdsPlacement.h"
#include "framework/Action.h"
#include "framework/SingletonMonoDontDestroy.h"

class AdvertisementManager : public SingletonMonoDontDestroy<AdvertisementManager> {
  public:
    using Action = ::Action;

    // ---- settings (from the asset)
    std::string iosIronSourceAppKey;   // for an iOS build; nothing reads it
    std::string freeIronSourceAppKey;  // identifies the game to the mediation service; never logged
    // Placement names sent with a rewarded video, indexed by AdsPlacement.
    std::vector<std::string> ADS_PLACE{"rewardedVideo", "ads_endgame", "ads_power_up",
                                       "ads_revive"};

    // ---- operations
    virtual bool TestMode() const { return _testMode; }
    virtual void SetTestMode(bool value) { _testMode = value; }
    virtual bool IsReadyVideo() { return _isReadyVideo; }
    virtual void SetIsReadyVideo(bool value) { _isReadyVideo = value; }
    virtual bool IsLoadedInterstitial() { return _isLoadedInterstitial; }
    virtual void SetIsLoadedInterstitial(bool value) { _isLoadedInterstitial = value; }
    virtual void Init() {}
    // The base has no video to show: `finished` runs at once.
    virtual void ShowVideo(AdsPlacement placement, Action finished, Action failed, Action skipped);
    virtual void RequestInterstitial() {}
    virtual void RequestVideo() {}
    virtual void ShowInterstitial() {}
    virtual void LoadAds() {}
    virtual void LoadBanner() {}
    virtual void DestroyBanner() {}

  protected:
    bool _testMode = false;
    bool _isReadyVideo = false;
    bool _isLoadedInterstitial = false;
};
