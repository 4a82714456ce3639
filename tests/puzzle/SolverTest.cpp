// The model's breadth-first solver on small harbours solved by hand, the hint it gives, and the
// generator on fixed seeds.
#include <gtest/gtest.h>

#include <random>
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

// Seeded random harbours of every kind the lanes allow (rocks, both hulls, exits anywhere, some
// that need only part of their boats out, many that cannot be cleared), for the properties below.
std::vector<Layout> RandomHarbours(int count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    std::vector<Layout> out;
    while (static_cast<int>(out.size()) < count) {
        Layout l = Layout::Empty(3 + pick(3), 3 + pick(3));
        for (int k = pick(3); k > 0; --k) {
            const puzzle::Rock r{pick(l.rows), pick(l.cols)};
            if (l.Free(r.row, r.col)) l.rocks.push_back(r);
        }
        for (int i = 1 + pick(8); i > 0; --i)
            for (int tries = 0; tries < 30; ++tries) {
                puzzle::LayoutBoat b;
                b.axis = pick(2) ? Axis::Row : Axis::Column;
                b.cells = 1 + pick(2);
                const int along = b.axis == Axis::Row ? l.cols : l.rows;
                b.lane = pick(b.axis == Axis::Row ? l.rows : l.cols);
                b.cell = pick(along - b.cells + 1);
                if (l.Fits(b)) {
                    l.boats.push_back(b);
                    break;
                }
            }
        for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom})
            for (int k = 0; k < l.LanesOn(side); ++k) l.SetExit(side, k, pick(3) == 0);
        if (pick(5) == 0) l.required = 1 + pick(static_cast<int>(l.boats.size()));
        out.push_back(l);
    }
    return out;
}

// The quick search stands on the lower bound: a bound that overestimated anywhere would make it
// miss the fewest swipes that the full breadth-first search finds.
TEST(Solver, TheQuickSearchFindsTheFewestSwipesOfTheFullSearch) {
    std::vector<Layout> harbours = RandomHarbours(1500, 11);
    // And harbours where boats must make way, from the generator.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        puzzle::GenerateOptions o;
        o.seed = seed;
        o.boats = 3 + static_cast<int>(seed % 4);
        o.swipes = o.boats + 1 + static_cast<int>(seed % 2);
        o.rows = 4;
        o.cols = 4;
        o.maxSteps = 200;
        o.analyse = false;
        harbours.push_back(puzzle::Generate(o).layout);
    }
    int solved = 0, stronger = 0, never = 0;
    for (const Layout& l : harbours) {
        const puzzle::Harbour h = l.ToHarbour();
        const puzzle::Solution full = puzzle::Solve(h);
        const puzzle::Solution quick = puzzle::Solve(h, {.explore = false});
        ASSERT_EQ(quick.Fewest(), full.Fewest()) << l.Picture();
        const int start = h.LowerBound(h.Start());
        if (start >= puzzle::Harbour::kNoWay) {
            EXPECT_FALSE(full.solved) << l.Picture();
            ++never;
            continue;
        }
        if (!full.solved) continue;
        ++solved;
        // Along a shortest solution the bound never exceeds the swipes that remain.
        puzzle::State at = h.Start();
        for (std::size_t k = 0; k < full.moves.size(); ++k) {
            const int bound = h.LowerBound(at);
            EXPECT_LE(bound, full.Fewest() - static_cast<int>(k)) << l.Picture();
            stronger += bound > h.Required() - h.LeftCount(at) ? 1 : 0;
            at = h.After(at, full.moves[k], h.Apply(at, full.moves[k]));
        }
        EXPECT_EQ(h.LowerBound(at), 0);
    }
    // The harbours hold every case: some cleared, states where a boat must make way (the bound
    // above the count of boats to leave), some that the bound knows can never be cleared.
    EXPECT_GT(solved, 100);
    EXPECT_GT(stronger, 10) << stronger;
    EXPECT_GT(never, 100);
}

TEST(Solver, TheLowerBoundOnHarboursSolvedByHand) {
    Layout open = Layout::Empty(3, 3);
    open.boats = {{Axis::Row, 1, 1, 1, {}}};
    open.SetExit(Side::Right, 1, true);
    Layout shut = open;
    shut.SetExit(Side::Right, 1, false);
    struct Case {
        const char* what;
        Layout layout;
        int bound;
    };
    const std::vector<Case> cases = {
        {"one boat in an open lane", open, 1},
        {"a boat in a lane without an exit", shut, puzzle::Harbour::kNoWay},
        {"a ring of four boats, each waiting for the next", Ring(), 5},
    };
    for (const Case& c : cases) {
        const puzzle::Harbour h = c.layout.ToHarbour();
        EXPECT_EQ(h.LowerBound(h.Start()), c.bound) << c.what;
        const puzzle::Solution s = puzzle::Solve(h);
        if (c.bound < puzzle::Harbour::kNoWay) {
            EXPECT_LE(c.bound, s.Fewest()) << c.what;
        }
    }
}

// Who stands ahead of whom, brought up to date after a swipe, is what it is in the new state.
TEST(Solver, TheWaitingKeptSwipeBySwipeIsThatOfEachState) {
    int checked = 0;
    for (const Layout& l : RandomHarbours(150, 5)) {
        const puzzle::Harbour h = l.ToHarbour();
        for (const puzzle::State& s : puzzle::Explore(h, 3).states) {
            const puzzle::Harbour::Waiting w = h.WaitingOf(s);
            for (int i = 0; i < static_cast<int>(h.boats.size()); ++i)
                for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
                    if (s.Gone(i)) continue;
                    const puzzle::Swipe swipe{static_cast<std::uint8_t>(i), way};
                    const puzzle::State next = h.After(s, swipe, h.Apply(s, swipe));
                    puzzle::Harbour::Waiting moved = w;
                    h.Moved(moved, next, i);
                    ASSERT_TRUE(moved == h.WaitingOf(next)) << l.Picture();
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 1000);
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

// A budget of work (the states the candidates' searches reach) ends the search: the best harbour
// found by then, the same on every run, since the budget does not depend on the machine.
TEST(Generator, ABudgetOfWorkEndsTheSearchWithTheSameHarbourEveryTime) {
    puzzle::GenerateOptions o;
    o.seed = 3;
    o.swipes = 30;  // far more than the budget reaches
    o.maxSteps = 1 << 20;
    o.maxWork = 4000;
    o.maxStates = 2000;
    o.analyse = false;
    const puzzle::Generated g = puzzle::Generate(o);
    EXPECT_FALSE(g.reached) << g.Describe();
    EXPECT_GE(g.work, o.maxWork);
    EXPECT_LT(g.work, o.maxWork + o.maxStates);  // the last candidate's search at most
    ASSERT_TRUE(g.solution.solved) << g.Describe();
    EXPECT_EQ(puzzle::Solve(g.layout.ToHarbour(), {.explore = false}).Fewest(),
              g.solution.Fewest());
    EXPECT_EQ(puzzle::Generate(o).layout, g.layout);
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
