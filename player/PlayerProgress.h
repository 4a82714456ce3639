#pragma once
// The progress records kept in the player record beside the level reached: the best a level was
// cleared with, and how far the player has come in the endless harbour.
#include <cstdint>

// The best clearing of one level: the most stars (1 to 3) and the fewest swipes, each the best of
// any clearing (a clearing in more swipes may still have been the one with more stars, if the
// fewest possible changed with the level's content).
struct LevelStars {
    static constexpr std::int32_t kMaxStars = 3;

    std::int32_t level = 0;
    std::int32_t stars = 0;
    std::int32_t swipes = 0;

    friend bool operator==(const LevelStars&, const LevelStars&) = default;
};

// The endless harbour: the player's own harbours are those of `seed`, chosen the first time the
// endless harbour is entered; `reached` is the number of the harbour being played (it counts from
// 1; 0 while never entered) and `best` the highest number cleared (a skipped harbour is reached
// but not cleared).
struct EndlessProgress {
    std::int64_t seed = 0;
    std::int32_t reached = 0;
    std::int32_t best = 0;

    friend bool operator==(const EndlessProgress&, const EndlessProgress&) = default;
};
