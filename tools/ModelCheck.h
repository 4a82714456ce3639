#pragma once
// ModelCheck: the harbour model held to the real board. Both checks run the level loaded in the
// headless engine and swipe its boats with real touches (LiveHarbour).
//
// - CheckSwipes: from every state the model's search reaches within a number of swipes, every
//   swipe of every boat both ways, put on the board and played, must end where the model says:
//   each boat within one frame's step of the model's place along its axis (a boat stops on the
//   first frame it touches, so it rests past the model's place by less than one step), and the
//   same boats gone. At each frame rate asked for.
// - ReplaySolution: a solution played from the start without putting states in between, as a
//   player would; boats may drift by a step at each rest against another, so the positions are
//   held to half a unit (the grid's places lie a unit apart) and who has left must match.
//
// Frame rates are frames a second; the run's frame time is set for each and put back after.
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/Harbour.h"

namespace tools {

struct SwipeCheckSettings {
    int maxSwipes = 10;         // states this far from the start are checked
    int maxStates = 1'000'000;  // ... at most this many
    std::vector<int> rates = {30, 60, 144};
    // The share of reached states checked at each rate, picked by the seed (1: all); or, when
    // swipesPerRate is set, the share that plays about that many swipes at each rate.
    double share = 1.0;
    int swipesPerRate = 0;
    std::uint64_t seed = 1;
};

struct CheckReport {
    int states = 0;   // states whose swipes were played
    int swipes = 0;   // swipes played on the board, all rates together
    float worst = 0;  // the largest difference seen along an axis, world units
    std::vector<std::string> failures;
    bool Passed() const { return failures.empty(); }
};

// The level must be loaded; `model` is its harbour, boats in the board's order.
CheckReport CheckSwipes(const puzzle::Harbour& model, const SwipeCheckSettings& settings = {});

CheckReport ReplaySolution(const puzzle::Harbour& model, const std::vector<puzzle::Swipe>& moves,
                           const std::vector<int>& rates = {30, 60, 144});

// "Boat B +z" style names of a swipe: the boat and the world direction it sails.
std::string DescribeSwipe(const puzzle::Harbour& model, puzzle::Swipe swipe);
// The screen direction of a swipe as the player sees it (right, left, up, down).
std::string ScreenWay(const puzzle::Harbour& model, puzzle::Swipe swipe);

}  // namespace tools

#include "tools/LevelTool.h"
#include "tools/LevelValidator.h"

namespace tools {

// What the validator asks of a level's model: the file reads into the model; the board the engine
// builds from it agrees with the model (its boats, every "Block" volume, the harbour area); no
// swipe from any reachable state has an outcome the frame rate could change; its shortest
// solution, played with touches from the start, clears it at 30, 60 and 144 frames a second.
// Loads the level into the running engine.
std::vector<LevelProblem> CheckLevelModel(const LevelTarget& level);

}  // namespace tools
