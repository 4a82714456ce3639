#include "ads/AdsManager.h"

#include <algorithm>

#include "ads/AdsPlayerRecord.h"
#include "ads/AdvertisementManager.h"
#include "analytics/BaseTracking.h"
#include "engine/Device.h"
#include "engine/Logger.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "framework/Extensions.h"

HARBOUR_COMPONENT(AdsManager) {
    r.Field("testMode", &AdsManager::testMode);
    r.Field("videoOutcomeLimitSeconds", &AdsManager::videoOutcomeLimitSeconds);
    r.Field("resumeGraceSeconds", &AdsManager::resumeGraceSeconds);
}

namespace {
// A caller's action that fails is logged; the manager's own bookkeeping still happens.
void RunCallerAction(const AdsManager::Action& action) {
    if (!action) return;
    try {
        action();
    } catch (...) {
        engine::Logger::Exception("[Ads] an ad outcome action failed: " +
                                  engine::DescribeCurrentException());
    }
}
}  // namespace

void AdsManager::OnCreate() {
    className = "AdsManager";
}

void AdsManager::OnEnable() {
    // A deactivation stopped the limit; the video must still end if no outcome comes.
    if (IsVideoInProgress() && !_limit.IsRunning()) LimitVideo(resumeGraceSeconds);
    if (_testModeHandedOver) return;
    _testModeHandedOver = true;
    if (auto* bridge = Bridge()) bridge->SetTestMode(testMode);
}

void AdsManager::OnDisable() {
    RecoverDroppedVideo();  // a deactivation has just stopped the pending continuations
}

void AdsManager::OnApplicationPause(bool paused) {
    // Real time spent in the pause does not count against the video; the service reports right
    // after the resume, or not at all.
    if (!paused && IsVideoInProgress()) LimitVideo(resumeGraceSeconds);
}

AdvertisementManager* AdsManager::Bridge() {
    auto* bridge = AdvertisementManager::Instance();
    if (!bridge)
        engine::Logger::Warning("[Ads] the ad bridge is not available; the ad request is ignored");
    return bridge;
}

DataCreatePlayer* AdsManager::Record() {
    auto* record = AdsPlayerRecord::Get();
    if (!record)
        engine::Logger::Warning("[Ads] no player record is available; the ad is not counted");
    return record;
}

// ---------------------------------------------------------------- interstitials and banners

void AdsManager::Init(const std::string&) {
    auto* record = Record();
    if (record && record->isRemoveAds) return;
    RequestInterstitial();
}

void AdsManager::RequestInterstitial() {
    if (auto* bridge = Bridge()) bridge->RequestInterstitial();
}

void AdsManager::RequestVideo(const std::string&) {}

void AdsManager::LoadBannerAds() {
    auto* record = Record();
    if (record && record->isRemoveAds) return;
    if (auto* bridge = Bridge()) bridge->LoadBanner();
}

void AdsManager::DestroyBannerAds() {
    if (auto* bridge = Bridge()) bridge->DestroyBanner();
}

bool AdsManager::ShowInterstitialAds() {
    RecoverDroppedVideo();
    auto* record = Record();
    if (record && record->isRemoveAds) return false;
    if (_videoInProgress) {
        engine::Logger::Warning("[Ads] interstitial not shown: a rewarded video is under way");
        return false;
    }
    auto* bridge = Bridge();
    if (!bridge) return false;
    bridge->ShowInterstitial();
    if (!bridge->IsLoadedInterstitial()) return false;
    if (record) ++record->interstitialAds;
    TrackingTotalAds();
    ReportImpression(AdsType::Intersititial, "Battle");
    return true;
}

void AdsManager::TrackingTotalAds() {
    (void)AdsPlayerRecord::Get();
}

void AdsManager::RewardAdsClick() {}

void AdsManager::ReportImpression(AdsType type, const std::string& source) {
    auto* tracking = BaseTracking::Find();  // reported only once analytics has been started
    auto* firebase = tracking ? tracking->firebase() : nullptr;
    if (!firebase) {
        engine::Logger::Warning(
            "[Ads] analytics is not started; the ad impression is not reported");
        return;
    }
    firebase->EventAdsImpression("show", AdsTypeName(type), source, true);
}

// ---------------------------------------------------------------- rewarded videos

bool AdsManager::HaveAds() {
    auto* bridge = Bridge();
    return bridge && bridge->IsReadyVideo();
}

void AdsManager::ShowAds(AdsPlacement placement, const std::string& source, Action finishVideo,
                         Action failedVideo, Action) {
    // The three responses of this call; they run from this component (its timeline or this call).
    Action successResponse = [this, finishVideo, source] {
        RunCallerAction(finishVideo);
        if (auto* record = Record()) ++record->numberAds;
        TrackingTotalAds();
        ReportImpression(AdsType::Rewarded, source);
    };
    Action failResponse = [] {};
    Action skipResponse = [failedVideo] { RunCallerAction(failedVideo); };

    RecoverDroppedVideo();
    if (_videoInProgress) {
        engine::Logger::Warning(
            "[Ads] ShowAds refused: a rewarded video is already under way; this call is answered "
            "as failed");
        RunCallerAction(failedVideo);
        return;
    }
    if (!HaveAds()) return;
    // In the desktop editor the video is taken as watched, once, without showing it.
    if (engine::Device::IsEditor()) {
        successResponse();
        return;
    }
    finishAds = successResponse;
    failedAds = failResponse;
    skipAds = skipResponse;
    ++_video;  // continuations still pending from an earlier video no longer reach these

    auto* record = Record();
    if (record && record->isRemoveAds) {
        RunCallerAction(finishVideo);
        return;
    }
    auto* bridge = Bridge();
    if (!bridge) return;

    _videoInProgress = true;
    _successReported = false;
    _pending.clear();
    // The bridge keeps these handles beyond this manager's life: each reaches it through a Ref.
    engine::Ref<AdsManager> self(this);
    auto handle = [self](void (AdsManager::*h)()) -> Action {
        return [self, h] {
            if (auto* manager = self.Get()) {
                (manager->*h)();
            } else {
                engine::Logger::Warning(
                    "[Ads] a rewarded video outcome arrived after the ads manager was destroyed; "
                    "ignored");
            }
        };
    };
    LimitVideo(videoOutcomeLimitSeconds);
    bridge->ShowVideo(placement, handle(&AdsManager::AdCallBackSuccessHandle),
                      handle(&AdsManager::AdFailedCallBackHandle),
                      handle(&AdsManager::AdSkipCallBackHandle));
}

void AdsManager::LimitVideo(float seconds) {
    _limit.Stop();
    const std::uint64_t video = _video;
    // A limit of zero or less would end the video inside this call, before the service could
    // answer at all: the shortest limit lasts into the next frame.
    _limit = Extensions::StartDelayMethodRealTime(*this, std::max(seconds, 0.001f),
                                                  [this, video] { GiveUpVideo(video); });
}

void AdsManager::GiveUpVideo(std::uint64_t video) {
    if (video != _video || !_videoInProgress) return;
    // An outcome has been reported and its continuation runs next frame: let it deliver.
    for (const auto& handle : _pending)
        if (handle.IsRunning()) return;
    engine::Logger::Warning(
        "[Ads] the rewarded video had no outcome from the ad service in time; it ends as failed");
    Action response = std::move(failedAds);
    ClearAction();
    EndVideo();
    ++_video;  // an outcome the service reports later delivers nothing
    if (response) response();
}

void AdsManager::AdCallBackSuccessHandle() {
    _successReported = true;
    Schedule(&AdsManager::finishAds);
}

void AdsManager::AdFailedCallBackHandle() {
    Schedule(&AdsManager::failedAds);
}

void AdsManager::AdSkipCallBackHandle() {
    Schedule(&AdsManager::skipAds);
}

void AdsManager::Schedule(Action AdsManager::*field) {
    const std::uint64_t video = _video;
    auto handle = Extensions::StartDelayMethod(*this, engine::Time::DeltaTime(),
                                               [this, field, video] { Continue(field, video); });
    if (!_videoInProgress) return;
    _pending.push_back(handle);
    // Not started (this object is inactive): the video can no longer end through it.
    if (!handle) RecoverDroppedVideo();
}

void AdsManager::Continue(Action AdsManager::*field, std::uint64_t video) {
    if (video != _video) return;  // that video has ended; the fields belong to a later one
    Action response;
    if (_successReported && finishAds)
        response = std::move(finishAds);
    else if (this->*field)
        response = std::move(this->*field);
    // The video is over before its response runs, so the response may start the next one.
    ClearAction();
    EndVideo();
    if (response) response();
}

void AdsManager::EndVideo() {
    _limit.Stop();
    _videoInProgress = false;
    _successReported = false;
    _pending.clear();
}

bool AdsManager::ContinuationsDropped() const {
    if (!_videoInProgress || _pending.empty()) return false;
    for (const auto& handle : _pending)
        if (handle.IsRunning()) return false;
    return true;
}

void AdsManager::RecoverDroppedVideo() {
    if (!ContinuationsDropped()) return;
    engine::Logger::Warning(
        "[Ads] the rewarded video ended without an outcome: the ads manager was deactivated "
        "before it could deliver one");
    ClearAction();
    EndVideo();
    ++_video;  // nothing scheduled for that video may deliver later
}

void AdsManager::ClearAction() {
    finishAds = nullptr;
    failedAds = nullptr;
    skipAds = nullptr;
}
