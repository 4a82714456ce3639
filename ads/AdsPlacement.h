#pragma once
#include <cstdint>

// Where a rewarded video is shown from; selects the placement name in the ad bridge's ADS_PLACE
// table. ADS_ELITE has no entry there: its videos are shown without a placement name.
enum class AdsPlacement : std::int32_t {
    ADS_MAIN = 0,
    ADS_ENDGAME = 1,
    ADS_POWERUP = 2,
    ADS_REVIVE = 3,
    ADS_ELITE = 4,
};
