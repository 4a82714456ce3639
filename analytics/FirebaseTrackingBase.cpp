/*
 * Builds typed parameter lists from plain arguments and passes them, with a name from the static
 * tables, to the analytics service. The event methods meet in LogEvent, which sends or caches
 * under the lock in the shared readiness. BecomeReady() flips that readiness and sends the cache
 * under the same lock. User properties take another path: they are dropped while the layer is not
 * ready, and otherwise wait on the bootstrap's timeline as lower-case text. The names are read
 * from the tables at each call, so a name reassigned during a run affects later calls but not
 * events already cached.
 */
#include "analytics/FirebaseTrackingBase.h"

#include <exception>

#include "analytics/BaseParamNames.h"
#include "analytics/BasePropertyNames.h"
#include "analytics/BaseTracking.h"
#include "analytics/BrenmoorEventName.h"
#include "analytics/BrenmoorParamNames.h"
#include "engine/Culture.h"
#include "engine/Fields.h"
#include "engine/Logger.h"
#include "framework/Extensions.h"

namespace {
using Parameter = sdk::AnalyticsParameter;

// These four helpers fix the type each value travels as, so an event's list shows its wire types
// at a glance. A new parameter should go through one of them: a bool passed to Int would compile
// too, but Flag states the 1 or 0 that is meant.
Parameter Text(std::string_view name, const std::string& value) {
    return Parameter(name, value);
}
Parameter Int(std::string_view name, int value) {
    return Parameter(name, static_cast<std::int64_t>(value));
}
Parameter Flag(std::string_view name, bool value) {
    return Parameter(name, static_cast<std::int64_t>(value ? 1 : 0));
}
Parameter Real(std::string_view name, float value) {
    return Parameter(name, static_cast<double>(value));
}

// Culture-independent lower case, so a device language never changes a property's name.
std::string Lower(const std::string& text) {
    return engine::culture::ToLower(text, "");
}

// Adds the caller's pairs behind whatever is already in args. Keys are not compared with the fixed
// parameters, so a custom key equal to a fixed one gives two entries with the same name. No custom
// map and an empty one both leave args as it was.
void AppendCustom(FirebaseTrackingBase::Parameters& args,
                  const std::optional<FirebaseTrackingBase::CustomParameters>& custom) {
    if (!custom) return;
    for (const auto& [key, value] : *custom) args.emplace_back(key, value);
}

// Looks the enum value up in the engine's field registry and returns its registered name. The type
// may be unregistered or the value may have no name; both cases fall through to the number, so a
// nameless value 99 is sent as the text "99".
std::string ActionName(TypeActionResources type) {
    if (const auto* info = engine::Fields::FindEnum(typeid(TypeActionResources)))
        if (const auto* name = info->NameOf(static_cast<std::int64_t>(type))) return *name;
    return std::to_string(
        static_cast<std::int32_t>(type));  // a value without a name reads as its number
}
}  // namespace

// Passes nulls on purpose: the main constructor replaces the service with the current one and
// takes the readiness from the bootstrap instance.
FirebaseTrackingBase::FirebaseTrackingBase()
    : FirebaseTrackingBase(nullptr, nullptr, BaseTracking::Instance()) {}

// The fallbacks run in a fixed order: given readiness, then the owner's, then a fresh one. Sharing
// the owner's object matters, because the lock and the ready flag only protect the hand-over if
// the wrapper and its bootstrap use the same ones.
FirebaseTrackingBase::FirebaseTrackingBase(std::shared_ptr<sdk::AnalyticsSdk> sdk,
                                           std::shared_ptr<TrackingReadiness> readiness,
                                           BaseTracking* owner)
    : sdk_(std::move(sdk)), readiness_(std::move(readiness)), owner_(owner) {
    if (!sdk_) sdk_ = sdk::AnalyticsSdk::Current();
    // Without a readiness of its own, the wrapper goes by its bootstrap's.
    if (!readiness_ && owner) readiness_ = owner->readiness_;
    // With neither a readiness nor an owner, the wrapper gets a private one that starts not ready.
    // Its events are cached until BecomeReady() is called on this very wrapper. The methods below
    // dereference readiness_ without a test, so it must never stay null.
    if (!readiness_) readiness_ = std::make_shared<TrackingReadiness>();
    // Must come after the fallback for sdk_, which it calls through.
    SetAnalyticsCollectionEnabled(true);
}

// ---------------------------------------------------------------- basic operations

void FirebaseTrackingBase::SetAnalyticsCollectionEnabled(bool enabled) {
    sdk_->SetAnalyticsCollectionEnabled(enabled);
}

void FirebaseTrackingBase::SetCurrentScreen(const std::string& screenName,
                                            const std::string& screenClass) {
    sdk_->SetCurrentScreen(screenName, screenClass);
}

// Reads the ready flag without the lock, which is enough because nothing is cached here. An id set
// too early is lost, so the caller has to set it again once the layer is ready.
void FirebaseTrackingBase::SetUserId(const std::string& userId) {
    if (!BaseTracking::IsValidTracking() || !readiness_->ready) return;
    sdk_->SetUserId(userId);
}

void FirebaseTrackingBase::SetUserProperty(const std::string& name, const std::string& property) {
    if (!BaseTracking::IsValidTracking() || !readiness_->ready) return;
    BaseTracking* owner = owner_.Get();
    if (!owner) return;  // the bootstrap is gone: nothing runs its timeline
    // The lambda owns a reference to the service and copies of both texts, lowered now rather than
    // when it runs. It therefore needs neither this wrapper nor the caller's strings to live until
    // then. A value "HeroA" arrives as "heroa".
    Extensions::StartDelayMethod(*owner, 0.0f,
                                 [sdk = sdk_, name = Lower(name), value = Lower(property)] {
                                     sdk->SetUserProperty(name, value);
                                 });
}

void FirebaseTrackingBase::LogEvent(std::string eventName, Parameters args) {
    if (!BaseTracking::IsValidTracking()) return;
    // The test and the append must share one lock. If the flag were read outside it, BecomeReady()
    // could send the cache between the two steps, and this event would then join a cache whose
    // sending is already over.
    std::lock_guard lock(readiness_->handOver);
    if (readiness_->ready)
        sdk_->LogEvent(eventName, args);
    else
        listEventCache_.emplace_back(std::move(eventName), std::move(args));
}

void FirebaseTrackingBase::PushEventCachedToServer() {
    std::lock_guard lock(readiness_->handOver);
    PushCachedLocked();
}

// Calls PushCachedLocked() and not PushEventCachedToServer(), because the mutex is not recursive
// and the public method would lock it a second time on the same thread.
void FirebaseTrackingBase::BecomeReady() {
    std::lock_guard lock(readiness_->handOver);
    readiness_->ready = true;
    PushCachedLocked();
}

// Only reads the cache and removes nothing, so listEventCache() still returns the same events
// afterwards.
void FirebaseTrackingBase::PushCachedLocked() {
    // Each event on its own: one the service refuses is logged and the rest still go.
    for (const auto& event : listEventCache_) {
        try {
            event.LogEvent(*sdk_);
        } catch (const std::exception& e) {
            engine::Logger::Error("[Analytics] the cached event \"" + event.eventName +
                                  "\" could not be sent: " + e.what());
        }
    }
}

// Returns by value because a reference would be read after the lock is released, while another
// thread may be appending.
std::vector<FirebaseTrackingData> FirebaseTrackingBase::listEventCache() const {
    std::lock_guard lock(readiness_->handOver);
    return listEventCache_;
}

// ---------------------------------------------------------------- user properties

void FirebaseTrackingBase::SetProperty_CreatedTimestamp(std::int64_t created_timestamp) {
    SetUserProperty(BasePropertyNames::CREATED_TIMESTAMP, std::to_string(created_timestamp));
}

void FirebaseTrackingBase::SetProperty_RewardAdsWatchCount(int count) {
    SetUserProperty(BasePropertyNames::NUMBER_ADS, std::to_string(count));
}

void FirebaseTrackingBase::SetProperty_InterstitialAdsCount(int count) {
    SetUserProperty(BasePropertyNames::INTERSTITIAL_ADS, std::to_string(count));
}

// ---------------------------------------------------------------- events

void FirebaseTrackingBase::TabToPlay(const std::optional<CustomParameters>& custom) {
    Parameters args;
    AppendCustom(args, custom);
    LogEvent(BrenmoorEventName::TAB_TO_PLAY, std::move(args));
}

void FirebaseTrackingBase::AdsComplete10() {
    LogEvent(BrenmoorEventName::ADS_COMPLETE_10, {});
}

void FirebaseTrackingBase::AdsComplete20() {
    LogEvent(BrenmoorEventName::ADS_COMPLETE_20, {});
}

void FirebaseTrackingBase::ButtonClick(const std::string& buttonCategory,
                                       const std::string& buttonName) {
    LogEvent(BrenmoorEventName::BUTTON_CLICK, {Text(BaseParamNames::CATEGORY, buttonCategory),
                                               Text(BaseParamNames::NAME, buttonName)});
}

void FirebaseTrackingBase::CompleteLevel(const std::string& level) {
    LogEvent(BrenmoorEventName::STAGE_END, {Text(BrenmoorParamNames::WIN, level)});
}

// Parameters of the same type stand side by side, so swapped arguments compile without a warning.
// Artifact n and its level are paired only by position: artifact2 belongs to levelArtifact2.
void FirebaseTrackingBase::StageStart(int stage, float atk, float hp, float moveSpeed,
                                      float attackSpd, float critChance, float critDamage,
                                      const std::string& artifact1, const std::string& artifact2,
                                      const std::string& artifact3, const std::string& artifact4,
                                      int levelArtifact1, int levelArtifact2, int levelArtifact3,
                                      int levelArtifact4) {
    using P = BrenmoorParamNames;
    LogEvent(BrenmoorEventName::STAGE_START,
             {Int(P::STAGE, stage), Real(P::ATTACK, atk), Real(P::HP, hp),
              Real(P::MOVE_SPEED, moveSpeed), Real(P::ATTACK_SPEED, attackSpd),
              Real(P::CRIT_CHANCE, critChance), Real(P::CRIT_DAMAGE, critDamage),
              Text(P::ARTIFACT_1, artifact1), Text(P::ARTIFACT_2, artifact2),
              Text(P::ARTIFACT_3, artifact3), Text(P::ARTIFACT_4, artifact4),
              Int(P::LEVEL_ARTIFACT_1, levelArtifact1), Int(P::LEVEL_ARTIFACT_2, levelArtifact2),
              Int(P::LEVEL_ARTIFACT_3, levelArtifact3), Int(P::LEVEL_ARTIFACT_4, levelArtifact4)});
}

void FirebaseTrackingBase::SkillPick(int stage, const std::string& skill) {
    LogEvent(BrenmoorEventName::SKILL_PICK,
             {Int(BrenmoorParamNames::STAGE, stage), Text(BrenmoorParamNames::SKILL, skill)});
}

// The signature takes win before revive, while the list sends revive before win. Both are bool, so
// check the order at the call and in the list when changing either. The combat values use the same
// parameter names as StageStart, which lets the two events be compared.
void FirebaseTrackingBase::StageEnd(int stage, bool win, bool revive, float atk, float hp,
                                    float moveSpeed, float attackSpd, float critChance,
                                    float critDamage) {
    using P = BrenmoorParamNames;
    LogEvent(
        BrenmoorEventName::STAGE_END,
        {Int(P::STAGE, stage), Flag(P::REVIVE, revive), Flag(P::WIN, win), Real(P::ATTACK, atk),
         Real(P::HP, hp), Real(P::MOVE_SPEED, moveSpeed), Real(P::ATTACK_SPEED, attackSpd),
         Real(P::CRIT_CHANCE, critChance), Real(P::CRIT_DAMAGE, critDamage)});
}

// The action is sent as text through ActionName, so renaming a registered enum value changes what
// the service receives.
void FirebaseTrackingBase::UpdateResource(const std::string& itemCategory,
                                          const std::string& itemName, const std::string& source,
                                          int value, TypeActionResources type) {
    using P = BrenmoorParamNames;
    LogEvent(BrenmoorEventName::UPDATE_RESOURCE,
             {Text(P::ITEM_CATEGORY, itemCategory), Text(P::ITEM_NAME, itemName),
              Text(P::SOURCE, source), Int(P::VALUE, value), Text(P::TYPE, ActionName(type))});
}

void FirebaseTrackingBase::EventAdsImpression(const std::string& category,
                                              const std::string& adsType, const std::string& source,
                                              bool isRequestSuccess,
                                              const std::optional<CustomParameters>& custom) {
    // The two fixed parameters come first and the custom ones follow in their own order.
    Parameters args{Text(BrenmoorParamNames::AD_TYPE, adsType),
                    Text(BrenmoorParamNames::AD_LOCATION, source)};
    AppendCustom(args, custom);
    LogEvent(BrenmoorEventName::ADS_IMPRESSION, std::move(args));
}
