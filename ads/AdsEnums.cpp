/*
 * Pairs the values of both ad enums with their names, and turns an ad type into the text sent to
 * analytics.
 */
#include "ads/AdsPlacement.h"
#include "ads/AdsType.h"
#include "engine/Fields.h"
#include "engine/Logger.h"

HARBOUR_ENUM(AdsPlacement, {"ADS_MAIN", AdsPlacement::ADS_MAIN},
             {"ADS_ENDGAME", AdsPlacement::ADS_ENDGAME}, {"ADS_POWERUP", AdsPlacement::ADS_POWERUP},
             {"ADS_REVIVE", AdsPlacement::ADS_REVIVE}, {"ADS_ELITE", AdsPlacement::ADS_ELITE});

HARBOUR_ENUM(AdsType, {"Rewarded", AdsType::Rewarded}, {"Intersititial", AdsType::Intersititial});

std::string AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::Rewarded:
            return "Rewarded";
        case AdsType::Intersititial:
            return "Intersititial";
    }
    // Reached only by a value outside the enum, such as a cast 7, which logs a warning and returns
    // "7".
    const std::string number = std::to_string(static_cast<std::int32_t>(type));
    engine::Logger::Warning("[Ads] unknown ad type " + number + "; it is reported by its number");
    return number;
}
