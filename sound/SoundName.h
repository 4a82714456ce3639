#pragma once
#include <cstdint>

// The game's sound cues, played with SoundManager::PlaySound and listed in the sound catalogue.
enum class SoundName : std::int32_t {
    Coin = 0,
    Firework = 1,
    Win = 2,
    Lose = 3,
    Collision = 4,
    BoatMove1 = 5,
    BoatMove2 = 6,
};
