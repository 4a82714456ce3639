#pragma once
// The tiers of cards and artifacts, and the card tags.
#include <cstdint>

enum class CardTier : std::int32_t {
    COMMON = 0,
    UNCOMMON = 1,
    RARE = 2,
    UNIQUE = 3,
    LEGEND = 4,
    ELITE = 5,
};

enum class ArtifactTier : std::int32_t {
    None = 0,
    COMMON = 1,
    UNCOMMON = 2,
    RARE = 3,
    UNIQUE = 4,
    LEGEND = 5,
};

struct CardTags {
    static constexpr const char* Name = "IconSkill";
};
