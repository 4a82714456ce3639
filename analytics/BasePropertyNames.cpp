#include "analytics/BasePropertyNames.h"

#include "analytics/NameTableReset.h"

// The static names may be reassigned during a run; every run starts from the wire values that
// the declarations give.
[[maybe_unused]] static const bool kBasePropertyNamesReset = NameTableReset::Register({
    &BasePropertyNames::LEVEL,
    &BasePropertyNames::SESSION_PLAY,
    &BasePropertyNames::VIRTURAL_MONEY_ACHIEVE,
    &BasePropertyNames::VIRTURAL_MONEY_SPEND,
    &BasePropertyNames::CUSTOM_MONEY_ACHIEVE,
    &BasePropertyNames::CUSTOM_MONEY_SPEND,
    &BasePropertyNames::VIP,
    &BasePropertyNames::IAP_COUNT,
    &BasePropertyNames::REVENUE,
    &BasePropertyNames::STAGE_MAX,
    &BasePropertyNames::STAGE_MAX_NORMAL,
    &BasePropertyNames::STAGE_LAST,
    &BasePropertyNames::APPSFLYER_ID,
    &BasePropertyNames::HERO_ID,
    &BasePropertyNames::ONLINE_TIME,
    &BasePropertyNames::CREATED_TIMESTAMP,
    &BasePropertyNames::NUMBER_ADS,
    &BasePropertyNames::INTERSTITIAL_ADS,
});
