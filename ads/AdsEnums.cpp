#include "ads/AdsPlacement.h"
#include "ads/AdsType.h"
#include "engine/Fields.h"

HARBOUR_ENUM(AdsPlacement, {"ADS_MAIN", AdsPlacement::ADS_MAIN}, {"ADS_ENDGAME", AdsPlacement::ADS_ENDGAME},
             {"ADS_POWERUP", AdsPlacement::ADS_POWERUP}, {"ADS_REVIVE", AdsPlacement::ADS_REVIVE},
             {"ADS_ELITE", AdsPlacement::ADS_ELITE});

HARBOUR_ENUM(AdsType, {"Rewarded", AdsType::Rewarded}, {"Intersititial", AdsType::Intersititial});

std::string AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::Rewarded: return "Rewarded";
        case AdsType::Intersititial: return "Intersititial";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}
