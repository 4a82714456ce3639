#pragma once
#include <cstdint>

// Where an attribution log came from. Part of the framework's vocabulary; the game sends none.
enum class SourceLogFacebook : std::int32_t {
    AppsflyerPostback = 0,
    FacebookClientSDK = 1,
};
