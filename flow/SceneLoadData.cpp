/*
 * Runs the boot from OnCreate: the language is settled first, then one routine initialises the
 * services, waits a frame and loads the level. A service whose Instance is null is passed over,
 * but without a game manager the routine logs an error and ends before the wait. The progress
 * value is separate from this work: UpdateSlider moves it by a fixed step per call, whatever has
 * loaded.
 */
#include "flow/SceneLoadData.h"

#include "ads/AdsManager.h"
#include "ads/AdvertisementManager.h"
#include "analytics/BaseTracking.h"
#include "engine/Device.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "flow/GameManager.h"
#include "framework/EventDispatcher.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "player/DateTime.h"
#include "player/TimeInGame.h"
#include "sound/SoundManager.h"

HARBOUR_COMPONENT(SceneLoadData) {
    r.Field("process", &SceneLoadData::process);
}

using Velkor::Localization::Locale;
using Velkor::Localization::Localization;

void SceneLoadData::OnCreate() {
    // Must come before LoadResource, so that gm->localization already points at the catalogue when
    // gm->Init runs.
    SetupLanguage();
    StartRoutine(LoadResource());
}

void SceneLoadData::SetupLanguage() {
    const std::string stored = engine::Preferences::GetString("LanguageSetting", "");
    GameManager* gm = GameManager::Instance();
    Localization& catalogue = Localization::Current();
    if (gm) gm->localization = &catalogue;

    engine::SystemLanguage language = engine::Device::Language();
    if (!stored.empty()) {
        if (auto named = engine::ParseSystemLanguage(stored))
            language = *named;
        else
            engine::Logger::Warning("Boot: LanguageSetting '" + stored +
                                    "' names no device language; using the device language " +
                                    std::string(engine::SystemLanguageName(language)));
    }
    catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(language));
}

std::int64_t SceneLoadData::FirstStartStamp() {
    // Whole seconds of the UTC clock, through the game clock's date type.
    const TimeInGame now(DateTimeUtil::UtcNow());
    return DateTimeUtil::ToUnixSeconds(now.GetDateTime());
}

engine::Routine SceneLoadData::LoadResource() {
    process = 0;
    GameManager* gm = GameManager::Instance();
    if (gm) gm->Init();
    if (BaseTracking* tracking = BaseTracking::Instance()) tracking->Init();
    if (gm) gm->LoadPlayerCreated();
    if (AdvertisementManager* bridge = AdvertisementManager::Instance()) bridge->Init();
    if (AdsManager* ads = AdsManager::Instance()) ads->Init("scene_load_data");
    Velkor::Sound::SoundManager::LoadCues();  // the sounds load here, not at a level's first cue
    if (!gm) {
        engine::Logger::Error(
            "Boot: no game manager (Managers/GameManager); the level cannot load");
        co_return;
    }
    co_await engine::NextFrame{};

    // Looked up again because the manager may have gone during the frame's wait; gm from before it
    // is not reused.
    GameManager* manager = GameManager::Instance();
    if (!manager) co_return;
    DataCreatePlayer& record = manager->dataCreatePlayer;
    // Only a zero or negative stamp is replaced, so a player who has started before keeps the
    // first one.
    if (record.createdTimestamp <= 0) record.createdTimestamp = FirstStartStamp();
    manager->LoadCurrentLevel();
}

void SceneLoadData::UpdateSlider() {
    // The test precedes the step, so the last post can pass 1: 33 calls reach about 0.99, the 34th
    // posts about 1.02, and later calls post nothing.
    if (process >= 1) return;
    process += 0.03f;
    EventDispatcherExtension::PostEvent(*this, EventID::UpdateSlideLoading, process);
}
