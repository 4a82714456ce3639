#pragma once
#include <cstdint>

// The kinds of stat modifier; each kind's value equals the Order of its modifier class, which is
// also the stage at which it applies.
enum class ModifierType : std::int32_t {
    None = 0,
    BasePercent = 1,
    BaseAdd = 2,
    TotalPercent = 3,
    TotalAdd = 4,
};
