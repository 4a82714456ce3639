#pragma once
// Solver: breadth-first search over harbour states, swipe by swipe.
//
// The states are where every boat rests (or that it has left), the edges the swipes that change
// them. A harbour is cleared once as many boats have left as it requires; a cleared state is not
// searched past. Explored in full, the search also says which states are dead ends (the harbour
// can no longer be cleared from them: found by walking the edges backwards from every cleared
// state) and how many distinct shortest swipe sequences there are (path counts along the
// breadth-first layers).
//
// Asked only for a shortest solution (explore false), it searches in layers of swipes so far plus
// a lower bound on the swipes still needed (Harbour::LowerBound), which reaches the same fewest
// swipes through far fewer states (about a quarter of them on level 6), and may stop past a
// number of swipes (maxSwipes).
//
// A swipe whose outcome the frame rate could change (Flaw, Harbour.h) is counted and the first
// one kept; the search goes on with the model's outcome, so the numbers stay meaningful while the
// harbour is refused as unsound.
#include <cstdint>
#include <optional>
#include <vector>

#include "puzzle/Harbour.h"

namespace puzzle {

struct SolveOptions {
    // Every reachable state (for dead ends and the count of shortest solutions); false stops at
    // the first cleared state, which is enough for a shortest solution and a hint.
    bool explore = true;
    int maxStates = 3'000'000;  // the search gives up past this many states
    // States further than this from the start are not expanded; the quick search also leaves
    // out those from which the harbour cannot be cleared within this many swipes.
    int maxSwipes = -1;
    // The quick search bounds the swipes still needed by Harbour::LowerBound; true bounds them by
    // the boats still to leave alone (a reference: it reaches many more states).
    bool countBound = false;
};

struct Solution {
    bool solved = false;
    bool exhausted = false;      // stopped at maxStates
    bool beyond = false;         // the quick search left out states past maxSwipes
    std::vector<Swipe> moves;    // one shortest solution
    int states = 0;              // distinct states reached, the start included
    int deadEnds = -1;           // states from which the harbour cannot be cleared (explore only)
    std::uint64_t shortest = 0;  // distinct shortest swipe sequences (explore only; saturates)
    double deadEndShare = 0;     // of the swipes open along the solution, the share into a dead end
    int flawed = 0;              // swipes met whose outcome a frame rate could change
    Flaw flaw = Flaw::None;      // the first of them, where and what
    State flawState;
    Swipe flawSwipe;

    int Fewest() const { return solved ? static_cast<int>(moves.size()) : -1; }
    bool Sound() const { return flawed == 0; }
};

Solution Solve(const Harbour& harbour, const State& from, const SolveOptions& options = {});
inline Solution Solve(const Harbour& harbour, const SolveOptions& options = {}) {
    return Solve(harbour, harbour.Start(), options);
}

// The first swipe of a shortest solution from `from`, or none when it cannot be cleared.
std::optional<Swipe> Hint(const Harbour& harbour, const State& from);

// Whether every solution must move a boat twice: every boat must leave and the fewest swipes
// are more than the boats (one swipe takes out one boat at most).
bool MustMoveTwice(const Harbour& harbour, const Solution& solution);

// Every state within `maxSwipes` swipes of the start, in breadth-first order (the start first),
// with the swipes that change each.
struct Reached {
    std::vector<State> states;
    std::vector<int> swipes;  // the fewest swipes to each
};
Reached Explore(const Harbour& harbour, int maxSwipes, int maxStates = 1'000'000);

}  // namespace puzzle
