#pragma once
// AdMediationStandIn: a simulated ad-mediation service. It starts ad units for an app key, fills
// (or does not) after a load latency, answers readiness, "plays" rewarded videos and interstitials
// for a span of real time and raises every event a real service raises, from Update(), on the
// main thread. Everything is deterministic on the headless platform, whose real clock moves by the
// frame time each frame.
//
// Default play: a rewarded video is available about a second after start, plays for five seconds
// and rewards, then closes; an interstitial loads in a second and stays up for three.
//
// Scripting for tests: fill per unit, a load that fails, a show that fails, a player who closes the
// video early, and the two orders of reward and close. A show while another ad is on screen fails
// with a show-failed event and a log line.
//
// The app key is kept to identify the app to the service; it is never written to the log.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/AdMediationSdk.h"

namespace sdk {

// How a shown rewarded video ends.
enum class RewardedEnding {
    RewardThenClose,  // watched to the end: ended, rewarded, closed
    CloseThenReward,  // watched to the end, the reward arriving after the close: ended, closed,
                      // rewarded
    ClosedEarly,      // the player closes it before the end: closed, no reward
    ShowFails,        // it cannot be shown: show failed
};

struct AdMediationStandInSettings {
    bool rewardedFill = true;
    bool interstitialFill = true;
    bool bannerFill = true;
    double loadSeconds = 1.0;    // real seconds from a load request to its answer
    double retrySeconds = 15.0;  // a rewarded video that did not load is tried again after this
    double videoSeconds = 5.0;   // a rewarded video plays this long
    double closedEarlySeconds = 2.0;   // a video closed early is closed after this long
    double interstitialSeconds = 3.0;  // an interstitial stays on screen this long
    RewardedEnding rewardedEnding = RewardedEnding::RewardThenClose;  // unless scripted per show
    bool interstitialShowFails = false;
};

class AdMediationStandIn : public AdMediationSdk {
  public:
    // The error codes its failure events carry.
    static constexpr int kNotInitialised = 508;
    static constexpr int kNoFill = 509;
    static constexpr int kLoadFailed = 510;
    static constexpr int kNoInternet = 520;
    static constexpr int kShowFailed = 1022;
    static constexpr int kNoAdReady = 1023;
    static constexpr int kAdOnScreen = 1036;
    static constexpr std::string_view kDefaultPlacement = "DefaultRewardedVideo";

    explicit AdMediationStandIn(AdMediationStandInSettings settings = {});

    void Init(std::string_view appKey, const std::vector<std::string>& adUnits) override;
    void SetClientSideCallbacks(bool enabled) override;
    void ValidateIntegration() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(std::string_view placementName) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void OnApplicationPause(bool paused) override;
    void Update() override;

    // ---- scripting
    AdMediationStandInSettings& Settings() { return settings_; }
    // The ending of the next shown rewarded video; several calls queue in order.
    void ScriptRewarded(RewardedEnding ending) { scripted_.push_back(ending); }
    // The next load of that ad unit fails as a network failure would.
    void FailNextLoad(std::string_view adUnit);
    // The player taps the ad on screen, or the banner.
    void ClickAdOnScreen();
    void ClickBanner();

    // ---- inspection
    const std::string& AppKey() const { return appKey_; }
    bool IsUnitStarted(std::string_view adUnit) const;
    const std::vector<std::string>& StartedUnits() const {
        return startedOrder_;
    }  // in start order
    bool ClientSideCallbacks() const { return clientSideCallbacks_; }
    int IntegrationChecks() const { return integrationChecks_; }
    // Each rewarded show request with its placement name (none: the default placement).
    const std::vector<std::optional<std::string>>& RewardedShowRequests() const {
        return rewardedShows_;
    }
    int InterstitialLoadRequests() const { return interstitialLoads_; }
    int InterstitialShowRequests() const { return interstitialShowRequests_; }
    int InterstitialsShown() const { return interstitialsShown_; }
    int BannerLoadRequests() const { return bannerLoads_; }
    BannerSize LastBannerSize() const { return bannerSize_; }
    BannerPosition LastBannerPosition() const { return bannerPosition_; }
    bool BannerOnScreen() const { return bannerOnScreen_; }
    bool AdOnScreen() const { return onScreen_ != OnScreen::None; }
    bool Paused() const { return paused_; }
    // The names of the events raised last (at most kRaisedKept), in order ("rewarded video
    // opened", ...): a run of any length keeps no more.
    static constexpr std::size_t kRaisedKept = 200;
    const std::deque<std::string>& RaisedEvents() const { return raised_; }
    // How often the event of this name was raised in the service's life.
    int RaisedCount(std::string_view name) const {
        auto it = raisedCounts_.find(name);
        return it == raisedCounts_.end() ? 0 : it->second;
    }

  private:
    enum class OnScreen { None, Rewarded, Interstitial };
    struct Pending {
        double at;
        std::uint64_t seq;
        std::function<void()> action;
    };

    double Now() const;
    void Schedule(double delaySeconds, std::function<void()> action);
    template <class Event, class... Args>
    void Emit(Event& event, const Args&... args) {
        raised_.emplace_back(event.Name());
        if (raised_.size() > kRaisedKept) raised_.pop_front();
        ++raisedCounts_[raised_.back()];
        event.Raise(args...);
    }
    std::optional<AdError> LoadOutcome(std::string_view adUnit, bool fill);
    void LoadRewarded();
    void SetRewardedAvailable(bool available);
    void ShowRewarded(std::optional<std::string> placement);
    void FinishRewarded(RewardedEnding ending, const AdPlacementInfo& info);
    void CloseRewarded();
    void Reward(const AdPlacementInfo& info);

    AdMediationStandInSettings settings_;
    std::string appKey_;
    std::set<std::string, std::less<>> started_;
    std::vector<std::string> startedOrder_;
    bool clientSideCallbacks_ = false;
    int integrationChecks_ = 0;
    bool paused_ = false;

    std::deque<RewardedEnding> scripted_;
    std::set<std::string, std::less<>> failNextLoad_;

    bool rewardedAvailable_ = false;
    bool rewardedLoading_ = false;
    std::vector<std::optional<std::string>> rewardedShows_;
    AdPlacementInfo onScreenPlacement_;

    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    int interstitialLoads_ = 0;
    int interstitialShowRequests_ = 0;
    int interstitialsShown_ = 0;

    bool bannerLoading_ = false;
    bool bannerOnScreen_ = false;
    int bannerLoads_ = 0;
    BannerSize bannerSize_ = BannerSize::Banner;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;

    OnScreen onScreen_ = OnScreen::None;
    std::vector<Pending> pending_;
    std::uint64_t nextSeq_ = 0;
    std::deque<std::string> raised_;
    std::map<std::string, int, std::less<>> raisedCounts_;
};

}  // namespace sdk
