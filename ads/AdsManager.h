#pragma once
// AdsManager: the game's ad policy, a persistent service ("Managers/AdsManager"). Screens and
// game flow ask it, never the bridge, to preload and show interstitials and to show rewarded
// videos. It applies the player's ads-removed flag, counts the ads seen in the player record
// (through AdsPlayerRecord), reports each counted ad to analytics, and hands a rewarded video's
// outcome back to its caller one frame after the service reported it.
//
// One outcome per video: the bridge's three handles each schedule a continuation; the first one to
// run delivers its response and clears the others. A reward that the service reports in the same
// frame as the close, or just after it (before that continuation has run), still counts as a
// success, so a watched video never reaches its caller as a failure.
//
// A ShowAds while a rewarded video is still under way is refused with a log line, and its own
// failedVideo runs at once: the running video keeps its caller, no outcome goes to the wrong one,
// and every ShowAds that gets past the refusal check has exactly one answer (a double tap on a
// skip button: the first tap's video plays, the second tap is answered as failed). An
// interstitial is not shown over a video under way. A continuation belongs to the video it was
// scheduled for; one left over from an earlier video delivers nothing.
//
// A video is never under way for ever: a service that stays silent after a show would otherwise
// block every later video and interstitial until the game restarts. When no outcome has come
// `videoOutcomeLimitSeconds` of real time after the show, or `resumeGraceSeconds` after the game
// resumes from a pause (phones pause the game while a video is on screen, and the service reports
// right after the resume), the video ends as the service's show failure would: with the failure
// response, which gives the caller nothing. An outcome the service reports later is ignored.
//
// The continuations run on this component's timeline, so deactivating its object drops them. The
// video they belonged to then ends without an outcome (logged), and the next ShowAds is taken.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdsPlacement.h"
#include "ads/AdsType.h"
#include "engine/Routine.h"
#include "framework/Action.h"
#include "framework/SingletonMonoDontDestroy.h"

class AdvertisementManager;
class DataCreatePlayer;

class AdsManager : public SingletonMonoDontDestroy<AdsManager> {
  public:
    using Action = ::Action;

    // The responses of the rewarded video under way.
    Action finishAds;
    Action failedAds;
    Action skipAds;
    // ---- settings
    // Handed to the bridge's TestMode when the manager first becomes active.
    bool testMode = false;
    // Real seconds after a show, and after a resume from a pause, that a video may go without an
    // outcome before it ends as failed.
    float videoOutcomeLimitSeconds = 120.0f;
    float resumeGraceSeconds = 5.0f;

    void Init(const std::string& location);
    void RequestInterstitial();
    void RequestVideo(const std::string& location);
    void LoadBannerAds();
    void DestroyBannerAds();
    // True when it counted an interstitial (one was loaded and is shown next frame).
    bool ShowInterstitialAds();
    void TrackingTotalAds();
    bool HaveAds();
    // `skippedVideo` is accepted and never run: a video closed before its reward reaches the
    // caller as `failedVideo`.
    void ShowAds(AdsPlacement placement, const std::string& source, Action finishVideo,
                 Action failedVideo, Action skippedVideo);
    void AdCallBackSuccessHandle();
    void AdFailedCallBackHandle();
    void AdSkipCallBackHandle();
    void ClearAction();
    void RewardAdsClick();

    // Whether a rewarded video has been handed to the bridge and its outcome not yet delivered.
    bool IsVideoInProgress() const { return _videoInProgress && !ContinuationsDropped(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

  private:
    AdvertisementManager* Bridge();
    DataCreatePlayer* Record();
    void Schedule(Action AdsManager::*field);
    void Continue(Action AdsManager::*field, std::uint64_t video);
    void EndVideo();
    bool ContinuationsDropped() const;
    void RecoverDroppedVideo();
    // (Re)starts the limit on the video under way: it ends as failed `seconds` from now.
    void LimitVideo(float seconds);
    void GiveUpVideo(std::uint64_t video);
    void ReportImpression(AdsType type, const std::string& source);

    bool _testModeHandedOver = false;
    bool _videoInProgress = false;
    bool _successReported = false;  // a success handle ran since the video was handed over
    std::uint64_t _video = 0;       // which ShowAds the fields belong to
    std::vector<engine::RoutineHandle> _pending;  // the continuations of the video under way
    engine::RoutineHandle _limit;                 // ends the video under way when it runs out
};
