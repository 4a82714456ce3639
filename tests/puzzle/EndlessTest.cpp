// The endless harbour: made from (seed, number) the same every time, proven by the model before
// it is shown, its aim rising slowly from the campaign's end; fifty of them loaded as scenes built
// in memory and played to the end through the board's own input path. And the hint, read from
// the live board in the middle of a level, leads the rest of the way in the fewest swipes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneManager.h"
#include "flow/HarbourModel.h"
#include "gameplay/LevelManager.h"
#include "puzzle/Endless.h"
#include "puzzle/Solver.h"
#include "tools/LevelRun.h"
#include "tools/LiveHarbour.h"

namespace {

// The engine and the generator run many times slower under the sanitizers: fewer there.
#ifdef HARBOUR_SANITIZED
constexpr int kHarbours = 3;
constexpr int kNumbers[] = {1};
constexpr int kReach = 4;
#else
constexpr int kHarbours = 50;
constexpr int kNumbers[] = {1, 9};
constexpr int kReach = 200;
#endif

TEST(Endless, TheSameSeedAndNumberMakeTheSameProvenHarbourAndTheAimRisesSlowly) {
    EXPECT_EQ(puzzle::EndlessAim(1), 16);
    EXPECT_EQ(puzzle::EndlessAim(6), 16);
    EXPECT_EQ(puzzle::EndlessAim(7), 17);
    EXPECT_EQ(puzzle::EndlessAim(37), 22);
    EXPECT_EQ(puzzle::EndlessAim(1000), puzzle::kEndlessTop);
    for (int number : kNumbers) {
        const puzzle::EndlessLevel a = puzzle::MakeEndlessLevel(42, number);
        const puzzle::EndlessLevel b = puzzle::MakeEndlessLevel(42, number);
        EXPECT_EQ(a.layout, b.layout) << number;
        ASSERT_TRUE(a.solution.solved) << number;
        EXPECT_TRUE(a.solution.Sound()) << number;
        EXPECT_GE(a.solution.Fewest(), a.aim - puzzle::kShortfall) << number;
        // The model's own check agrees: the layout makes a harbour that can be cleared.
        const puzzle::Harbour h = a.layout.ToHarbour();
        EXPECT_EQ(puzzle::Solve(h, {.explore = false}).Fewest(), a.solution.Fewest()) << number;
    }
    EXPECT_NE(puzzle::MakeEndlessLevel(43, 1).layout, puzzle::MakeEndlessLevel(42, 1).layout);
}

// Every harbour up to the 200th comes within the allowed shortfall of its aim, most of them on it.
TEST(Endless, TheHarboursUpToTheTwoHundredthComeCloseToTheirAim) {
    int shortBy = 0, onAim = 0, twice = 0;
    for (int number = 1; number <= kReach; ++number) {
        const puzzle::EndlessLevel e = puzzle::MakeEndlessLevel(7, number);
        ASSERT_TRUE(e.solution.solved) << number;
        EXPECT_TRUE(e.solution.Sound()) << number;
        EXPECT_GE(e.solution.Fewest(), e.aim - puzzle::kShortfall) << number;
        twice += puzzle::MustMoveTwice(e.layout.ToHarbour(), e.solution) ? 1 : 0;
        shortBy += std::max(0, e.aim - e.solution.Fewest());
        onAim += e.solution.Fewest() >= e.aim ? 1 : 0;
    }
    EXPECT_LE(shortBy, kReach / 2) << "on average half a swipe short at most";
    EXPECT_GE(onAim, kReach * 3 / 4);
    // Harbours where a boat must make way, not chains of boats that leave one after another.
    EXPECT_GE(twice, kReach * 19 / 20);
}

TEST(Endless, FiftyHarboursLoadAsScenesAndArePlayedToTheEndWithTouches) {
    tools::LevelRun run("");
    int swipes = 0;
    for (int number = 1; number <= kHarbours; ++number) {
        const puzzle::EndlessLevel& made = HarbourModel::LoadEndless(7, number);
        engine::Engine::Steps(2);  // the frame that builds the scene and the one that starts it
        ASSERT_EQ(engine::SceneManager::ActiveScene().Name(), HarbourModel::kEndlessScene);
        ASSERT_FALSE(LevelManager::IsNull());
        const puzzle::Harbour& model = HarbourModel::ForScene(HarbourModel::kEndlessScene);
        tools::LiveHarbour live(model);
        for (const puzzle::Swipe& m : made.solution.moves) {
            ASSERT_TRUE(live.Swipe(m)) << "harbour " << number;
            ++swipes;
        }
        EXPECT_TRUE(model.Cleared(HarbourModel::ReadBoard(model))) << "harbour " << number;
    }
    EXPECT_GE(swipes, kHarbours * (16 - puzzle::kShortfall));
}

TEST(Hint, FromTheLiveBoardHalfwayThroughALevelItLeadsOnInTheFewestSwipes) {
    tools::LevelRun run("");
    engine::SceneManager::LoadScene("Level4");
    engine::Engine::Steps(2);
    const puzzle::Harbour& model = HarbourModel::ForScene("Level4");
    const puzzle::Solution s = puzzle::Solve(model, {.explore = false});
    ASSERT_TRUE(s.solved);
    tools::LiveHarbour live(model);
    const int half = s.Fewest() / 2;
    for (int k = 0; k < half; ++k) ASSERT_TRUE(live.Swipe(s.moves[static_cast<std::size_t>(k)]));
    int followed = 0;
    while (auto hint = HarbourModel::Hint()) {
        ASSERT_TRUE(live.Swipe(hint->swipe));
        if (++followed > s.Fewest()) break;
    }
    EXPECT_EQ(followed, s.Fewest() - half);
    EXPECT_TRUE(model.Cleared(HarbourModel::ReadBoard(model)));
    EXPECT_FALSE(HarbourModel::Hint().has_value()) << "nothing left to swipe";
}

}  // namespace
