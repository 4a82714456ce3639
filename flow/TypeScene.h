#pragma once
#include <cstdint>

// The two scenes the game manager can load by kind.
enum class TypeScene : std::int32_t {
    MainMenu = 0,
    Gameplay = 1,
};
