#include "analytics/BasePropertyNames.h"

#include "engine/Engine.h"

// The static names may be reassigned during a run; every run starts from the wire values.
[[maybe_unused]] static const bool kBasePropertyNamesReset = [] {
    engine::Engine::AddRunReset([] {
        BasePropertyNames::LEVEL = "level";
        BasePropertyNames::SESSION_PLAY = "session_play";
        BasePropertyNames::VIRTURAL_MONEY_ACHIEVE = "money_achieve_gem";
        BasePropertyNames::VIRTURAL_MONEY_SPEND = "money_spend_gem";
        BasePropertyNames::CUSTOM_MONEY_ACHIEVE = "money_achieve_";
        BasePropertyNames::CUSTOM_MONEY_SPEND = "money_spend_";
        BasePropertyNames::VIP = "vip";
        BasePropertyNames::IAP_COUNT = "iap_count";
        BasePropertyNames::REVENUE = "revenue";
        BasePropertyNames::STAGE_MAX = "stage_max";
        BasePropertyNames::STAGE_MAX_NORMAL = "stage_max_normal";
        BasePropertyNames::STAGE_LAST = "stage_last";
        BasePropertyNames::APPSFLYER_ID = "appsflyer_id";
        BasePropertyNames::HERO_ID = "hero_id";
        BasePropertyNames::ONLINE_TIME = "online_time";
        BasePropertyNames::CREATED_TIMESTAMP = "created_timestamp";
        BasePropertyNames::NUMBER_ADS = "number_ads";
        BasePropertyNames::INTERSTITIAL_ADS = "interstitial_ads";
    });
    return true;
}();
