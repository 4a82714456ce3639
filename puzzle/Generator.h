#pragma once
// Generator: harbours made from a seed, improved by local search toward a target.
//
// A random layout (boats of both hulls on free crossings, a few rocks, exits so that every boat's
// lane has one) is scored by the solver: how far its fewest swipes are from the target, whether
// a boat must move twice, how far its share of dead-end swipes is from the one asked for. Then
// one change at a time (a boat moved, turned or lengthened, an exit opened or closed, a rock
// placed or taken away) is kept when the score is no worse; after a long run without progress the
// search starts again from a new random layout. Everything comes from the seed, so a seed always
// gives the same harbour. A harbour with a flawed swipe (Harbour.h) is never kept.
//
// What it costs: a candidate is searched only as far as a score no worse than the current one
// could lie (the score grows by ten for each swipe away from the target), and not at all when the
// lower bound on its swipes already lies past that; most candidates are worse and end early. The
// states every search reached are counted as the work done, and a budget of work (maxWork) ends
// the search with the best found: unlike a time limit, it gives the same harbour on any machine.
#include <cstdint>
#include <string>

#include "puzzle/Layout.h"
#include "puzzle/Solver.h"

namespace puzzle {

struct GenerateOptions {
    std::uint64_t seed = 1;
    int swipes = 8;          // the fewest swipes wanted
    int boats = 0;           // 0: chosen from the swipes
    int rows = 0, cols = 0;  // 0: chosen from the boats
    // Wanted share of dead-end swipes along the solution, within the tolerance; below 0, none
    // asked for.
    double deadEndShare = -1;
    double shareTolerance = 0.15;
    bool moveTwice = true;  // a boat must move twice (when the swipes exceed the boats)
    int maxSteps = 3000;    // changes tried before the best found is returned
    int maxStates = 50000;  // a candidate whose search grows past this is refused
    // The states all the candidates' searches may reach together before the best found is
    // returned (0: no limit): a budget of work that gives the same harbour on any machine.
    long maxWork = 0;
    // The harbour kept is explored in full (dead ends, the count of shortest solutions); false
    // keeps the solution of the quick search, enough to play and to prove it.
    bool analyse = true;
    // A reference for measuring: every candidate is searched to its end with the plain count of
    // boats to leave as the bound, as if no score could be ruled out early.
    bool reference = false;
};

struct Generated {
    Layout layout;
    Solution solution;     // explored in full
    bool reached = false;  // every target met
    int steps = 0;         // changes tried
    long work = 0;         // states the candidates' searches reached, all together
    std::string Describe() const;
};

Generated Generate(const GenerateOptions& options);

// The number of boats and the lanes the generator picks when they are not given.
int BoatsFor(int swipes);
void SizeFor(int boats, std::uint64_t seed, int& rows, int& cols);

}  // namespace puzzle
