#pragma once
// The kinds of ad, whose names analytics receives as the ad type. "Intersititial" is the name the
// analytics service has always received; do not correct it.
#include <cstdint>
#include <string>

enum class AdsType : std::int32_t {
    Rewarded = 0,
    Intersititial = 1,
};

// The value's name ("Rewarded"); a value without a name reads as its decimal number.
std::string AdsTypeName(AdsType type);
