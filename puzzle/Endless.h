#pragma once
// Endless: the harbours beyond the campaign, each made on the device from a seed (the player's)
// and a number (how far the player has come), always the same for the same pair. Difficulty
// rises slowly from where the campaign ends: the fewest swipes aimed for start at the last
// level's 16 and grow by one every sixth harbour, up to kEndlessTop.
//
// The generator runs on a fixed budget of work (the states its candidates' searches may reach,
// kEndlessWork), so a harbour is made in a bounded time and is the same on every device; it
// returns the harbour nearest the aim it found. Whatever is returned has been solved by the
// model, is sound (no swipe whose outcome a frame rate could change) and can be cleared.
#include <cstdint>

#include "puzzle/Generator.h"

namespace puzzle {

struct EndlessLevel {
    Layout layout;
    Solution solution;  // the shortest solution found (not explored in full)
    int aim = 0;        // the fewest swipes aimed for
    int attempts = 0;   // streams of seeds tried
    long work = 0;      // states the generator's searches reached, all attempts together
};

// A harbour may fall short of its aim by this many swipes at most.
inline constexpr int kShortfall = 3;
inline constexpr int kEndlessTop = 22;
inline constexpr long kEndlessWork = 60'000;
// A candidate whose search reaches more states is refused, so that the last one searched cannot
// take the work far past the budget.
inline constexpr int kEndlessCandidate = 20'000;

int EndlessAim(int number);
// `number` counts from 1.
EndlessLevel MakeEndlessLevel(std::uint64_t seed, int number);

}  // namespace puzzle
