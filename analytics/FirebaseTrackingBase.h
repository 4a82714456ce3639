#pragma once
// FirebaseTrackingBase: the one way the game sends analytics. Each operation turns a call into a
// named event with named parameters (names from the name tables) and ends in LogEvent, the gate:
// before the layer is ready events are cached in order, afterwards they go to the service at
// once. User id and user properties are sent only once the layer is ready; before that they are
// dropped. See TrackingReadiness for how the cache is handed over without a race.
//
// Parameter values travel as the service takes them: 32-bit integers and booleans (1 or 0) as
// 64-bit integers, floats as doubles. Values are not validated.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/FirebaseTrackingData.h"
#include "analytics/TrackingReadiness.h"
#include "engine/Json.h"
#include "engine/Ref.h"
#include "player/TypeResources.h"
#include "sdk/AnalyticsSdk.h"

class BaseTracking;

class FirebaseTrackingBase {
  public:
    using Parameters = std::vector<sdk::AnalyticsParameter>;
    // Custom parameters, sent in insertion order.
    using CustomParameters = nlohmann::ordered_map<std::string, std::string>;

    // A wrapper of the run's bootstrap (BaseTracking::Instance()), gated by its readiness and
    // sending to the run's service. Enables collection.
    FirebaseTrackingBase();
    // The wrapper of `owner`, sending to `sdk` once `readiness` says so. Enables collection.
    FirebaseTrackingBase(std::shared_ptr<sdk::AnalyticsSdk> sdk,
                         std::shared_ptr<TrackingReadiness> readiness, BaseTracking* owner);
    virtual ~FirebaseTrackingBase() = default;

    // ---- basic operations
    void SetAnalyticsCollectionEnabled(bool enabled);
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    void SetUserId(const std::string& userId);
    // Sent in the next frame, name and value in lower case, when the layer is ready.
    void SetUserProperty(const std::string& name, const std::string& property);
    void LogEvent(std::string eventName, Parameters args);
    // Sends every cached event, in order. The cache is kept.
    void PushEventCachedToServer();
    // The check's continuation: marks the layer ready and sends the cache, as one step. Any thread.
    void BecomeReady();

    // ---- user properties
    void SetProperty_CreatedTimestamp(std::int64_t created_timestamp);
    void SetProperty_RewardAdsWatchCount(int count);
    void SetProperty_InterstitialAdsCount(int count);

    // ---- events
    void TabToPlay(const std::optional<CustomParameters>& custom = std::nullopt);
    void AdsComplete10();
    void AdsComplete20();
    void ButtonClick(const std::string& buttonCategory, const std::string& buttonName);
    void CompleteLevel(const std::string& level);
    void StageStart(int stage, float atk, float hp, float moveSpeed, float attackSpd,
                    float critChance, float critDamage, const std::string& artifact1,
                    const std::string& artifact2, const std::string& artifact3,
                    const std::string& artifact4, int levelArtifact1, int levelArtifact2,
                    int levelArtifact3, int levelArtifact4);
    void SkillPick(int stage, const std::string& skill);
    void StageEnd(int stage, bool win, bool revive, float atk, float hp, float moveSpeed,
                  float attackSpd, float critChance, float critDamage);
    void UpdateResource(const std::string& itemCategory, const std::string& itemName,
                        const std::string& source, int value, TypeActionResources type);
    // `category` and `isRequestSuccess` are accepted and not sent.
    void EventAdsImpression(const std::string& category, const std::string& adsType,
                            const std::string& source, bool isRequestSuccess,
                            const std::optional<CustomParameters>& custom = std::nullopt);

    // A copy of the events cached before the layer was ready, in logging order.
    std::vector<FirebaseTrackingData> listEventCache() const;

  private:
    void PushCachedLocked();  // handOver held

    std::shared_ptr<sdk::AnalyticsSdk> sdk_;
    std::shared_ptr<TrackingReadiness> readiness_;
    engine::Ref<BaseTracking> owner_;
    std::vector<FirebaseTrackingData> listEventCache_;  // under readiness_->handOver
};
