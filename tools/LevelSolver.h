#pragma once
// LevelSolver: the fewest swipes that clear a level, found breadth-first over board states.
//
// The breadth-first search takes its open states in layers of a bound rather than of swipes
// alone: swipes so far plus boats still to leave. A swipe takes out one boat at most, so the bound
// never overestimates, and the first cleared board the search meets is reached in the fewest
// swipes, as plain breadth-first would give; the difference is that states that have let boats
// out are looked at first, so the search meets the answer after tens of states, not tens of
// thousands (level 6: 71 states against about 52,000 in plain layers of swipes).
//
// A board state is where every boat of the level rests (or that it has left), taken when nothing
// moves any more. The outcome of a swipe is never worked out here: the solver loads the level
// into the running engine, puts the boats where the state says, steers the swiped boat with the
// board's own steering (LevelManager::SetDirectionMove) and steps real frames at the game's frame
// time until the board is still again. Collisions, push backs, course markers and the harbour
// exit are the game's own code, so the solver and the game cannot disagree.
//
// Restoring a state between swipes: boats keep their objects; a boat that has left is switched
// off (no contacts, no notices) instead of being removed, and is switched on again, at rest, in
// a state where it is still in the harbour. A swipe ends when the swiped boat has stopped (its
// push back landed) or has left the harbour onto its exit course; the course itself decides
// nothing about the board, so it is not sailed here.
//
// A level is cleared when as many boats have left as its row of the level table asks for
// ("Level3" reads the row of level 3); a scene without a row asks for every boat.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace tools {

// One swipe of a solution: the boat (by its index in the board's list and its name) and the
// swipe's angle on the screen in degrees (0 right, 90 up, 180 left, -90 down), which the board
// turns into one of the two directions along the boat's axis.
struct SolverMove {
    int boat = 0;
    std::string boatName;
    float swipeAngle = 0;
    engine::Vector3 from;  // where the boat rests when it is swiped (world units)

    // "Boat A right" (right, left, up, down by the angle).
    std::string Describe() const;
};

struct SolverSettings {
    int maxStates = 200000;        // states kept before the search gives up
    int maxFramesPerSwipe = 3000;  // a swipe still moving after this many frames is no move
    // Boats that must leave; none: the level table's numberRequire, else every boat.
    std::optional<int> required;
};

struct SolveResult {
    bool solved = false;
    bool exhausted = false;         // the search stopped at maxStates without an answer
    std::vector<SolverMove> moves;  // one shortest solution
    int boats = 0;
    int required = 0;
    int statesExplored = 0;  // distinct board states reached, the start included
    int swipesSimulated = 0;
    long long framesSimulated = 0;
};

// The scene's name without its folder: "Level3". Needs a running engine (engine::HeadlessRun);
// loads the scene into it. Raises std::runtime_error naming the scene when it cannot be loaded
// or has no board.
SolveResult SolveLevel(const std::string& scene, const SolverSettings& settings = {});

// Boats that leave when each boat, in the board's list order, is swiped once toward whichever end
// of its axis lets it out (the first way tried: right or up; a boat that cannot leave either way
// is left where it was). A level that this clears needs no thought.
int ExitsInListOrder(const std::string& scene);

// The level number of a level scene's name ("Level3" is 3), or none.
std::optional<int> LevelNumberOf(const std::string& scene);
// The level table's numberRequire for a level, or none without a row.
std::optional<int> RequiredExits(int level);

// A solution and its figures as the solver prints them.
std::string FormatResult(const std::string& scene, const SolveResult& result);

}  // namespace tools
