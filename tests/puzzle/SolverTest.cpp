// The model's breadth-first solver on small harbours solved by hand, the hint it gives, and the
// generator on fixed seeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Generator.h"
#include "puzzle/Layout.h"
#include "puzzle/Solver.h"

namespace {

using puzzle::Axis;
using puzzle::Layout;
using puzzle::Side;

// Four boats that block each other round a ring on three by three lanes: A (middle row) waits for
// B, B (middle column, out at the top) for C, C (top row, out on the left) for D, D (left column,
// out at the bottom) for A. No boat can leave first, so one must make way: C sails right, or B
// down.
Layout Ring() {
    Layout l = Layout::Empty(3, 3);
    l.boats = {{Axis::Row, 1, 0, 1, {}},
               {Axis::Column, 1, 1, 1, {}},
               {Axis::Row, 0, 1, 1, {}},
               {Axis::Column, 0, 0, 1, {}}};
    l.SetExit(Side::Right, 1, true);
    l.SetExit(Side::Top, 1, true);
    l.SetExit(Side::Left, 0, true);
    l.SetExit(Side::Bottom, 0, true);
    return l;
}

TEST(Solver, HarboursSolvedByHand) {
    struct Case {
        const char* what;
        Layout layout;
        int fewest;  // -1: cannot be cleared
        int states, deadEnds;
        std::uint64_t shortest;
        bool moveTwice;
    };
    Layout open = Layout::Empty(3, 3);
    open.boats = {{Axis::Row, 1, 1, 1, {}}};
    open.SetExit(Side::Right, 1, true);
    Layout shut = open;
    shut.SetExit(Side::Right, 1, false);
    Layout two = Layout::Empty(3, 3);
    two.boats = {{Axis::Row, 0, 1, 1, {}}, {Axis::Row, 2, 1, 1, {}}};
    two.SetExit(Side::Right, 0, true);
    two.SetExit(Side::Right, 2, true);
    const std::vector<Case> cases = {
        // Out at once, or first to the left wall and then out: three states.
        {"one boat in an open lane", open, 1, 3, 0, 1, false},
        // The middle and both walls, and from none of them a way out.
        {"a boat in a lane without an exit", shut, -1, 3, 3, 0, false},
        // Each boat in the middle, at the left wall or gone: nine states; either may go first.
        {"two boats that leave in either order", two, 2, 9, 0, 2, false},
        // C right, B up, A right, D down, C left; or B down, A right, D down, C left, B up.
        {"a ring where one boat must make way", Ring(), 5, -1, 0, 2, true},
    };
    for (const Case& c : cases) {
        const puzzle::Harbour h = c.layout.ToHarbour();
        const puzzle::Solution s = puzzle::Solve(h);
        EXPECT_EQ(s.Fewest(), c.fewest) << c.what;
        if (c.states >= 0) {
            EXPECT_EQ(s.states, c.states) << c.what;
        }
        EXPECT_EQ(s.deadEnds, c.deadEnds) << c.what;
        EXPECT_EQ(s.shortest, c.shortest) << c.what;
        EXPECT_EQ(puzzle::MustMoveTwice(h, s), c.moveTwice) << c.what;
        EXPECT_TRUE(s.Sound()) << c.what;
        // The quick search (stopping at the first cleared state) agrees on the fewest swipes.
        puzzle::SolveOptions quick;
        quick.explore = false;
        EXPECT_EQ(puzzle::Solve(h, quick).Fewest(), c.fewest) << c.what;
        // The solution found clears the harbour when played.
        puzzle::State at = h.Start();
        for (const puzzle::Swipe& m : s.moves) at = h.After(at, m, h.Apply(at, m));
        EXPECT_EQ(h.Cleared(at), c.fewest >= 0) << c.what;
    }
}

TEST(Solver, FollowingTheHintFromAMidLevelStateIsAShortestSolution) {
    const puzzle::Harbour h = Ring().ToHarbour();
    const puzzle::Solution s = puzzle::Solve(h);
    ASSERT_EQ(s.Fewest(), 5);
    // Two swipes in, by the solution found: three to go.
    puzzle::State at = h.Start();
    for (int k = 0; k < 2; ++k) at = h.After(at, s.moves[k], h.Apply(at, s.moves[k]));
    int followed = 0;
    while (!h.Cleared(at) && followed < 10) {
        const auto hint = puzzle::Hint(h, at);
        ASSERT_TRUE(hint.has_value());
        at = h.After(at, *hint, h.Apply(at, *hint));
        ++followed;
    }
    EXPECT_TRUE(h.Cleared(at));
    EXPECT_EQ(followed, 3);
    EXPECT_FALSE(puzzle::Hint(h, at).has_value()) << "nothing left to do";
}

TEST(Solver, ExploreListsTheStatesWithinReachInBreadthFirstOrder) {
    const puzzle::Harbour h = Ring().ToHarbour();
    const puzzle::Reached one = puzzle::Explore(h, 1);
    // The start and the two ways to make way (every other first swipe changes nothing).
    ASSERT_EQ(one.states.size(), 3u);
    EXPECT_EQ(one.states[0], h.Start());
    EXPECT_EQ(one.swipes, (std::vector<int>{0, 1, 1}));
    const puzzle::Reached all = puzzle::Explore(h, 20);
    EXPECT_EQ(static_cast<int>(all.states.size()), puzzle::Solve(h).states);
}

TEST(Generator, FixedSeedsReachTheirTargetAndTheSameSeedGivesTheSameHarbour) {
    for (const int swipes : {3, 6, 9}) {
        for (const std::uint64_t seed : {1u, 2u}) {
            puzzle::GenerateOptions o;
            o.seed = seed;
            o.swipes = swipes;
            const puzzle::Generated g = puzzle::Generate(o);
            const std::string what = std::to_string(swipes) + " swipes, seed " +
                                     std::to_string(seed) + ": " + g.Describe();
            EXPECT_TRUE(g.reached) << what;
            EXPECT_EQ(g.solution.Fewest(), swipes) << what;
            EXPECT_TRUE(g.solution.Sound()) << what;
            EXPECT_TRUE(g.layout.Problems().empty()) << what;
            const puzzle::Harbour h = g.layout.ToHarbour();
            EXPECT_TRUE(h.Problems().empty()) << what;
            if (swipes > static_cast<int>(g.layout.boats.size())) {
                EXPECT_TRUE(puzzle::MustMoveTwice(h, g.solution)) << what;
            }
            EXPECT_EQ(puzzle::Generate(o).layout, g.layout) << what;
        }
    }
}

TEST(Generator, HonoursTheSizeAndBoatsAskedFor) {
    puzzle::GenerateOptions o;
    o.seed = 7;
    o.swipes = 4;
    o.boats = 4;
    o.rows = 4;
    o.cols = 3;
    const puzzle::Generated g = puzzle::Generate(o);
    EXPECT_EQ(g.layout.rows, 4);
    EXPECT_EQ(g.layout.cols, 3);
    EXPECT_EQ(g.layout.boats.size(), 4u);
    EXPECT_TRUE(g.reached) << g.Describe();
}

}  // namespace
