// The play aids on the game's own levels, played as a player does, by drags on the screen: undo
// back to the level's start with every boat exactly where and how it stood, the hint read from
// the live board halfway through a level leading on in the fewest swipes, stars against the
// fewest swipes, the first level's hint on a first start only, and a coin per boat out, counted
// in the ledger and saved.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/HeadlessTouches.h"
#include "engine/Tween.h"
#include "flow/HarbourModel.h"
#include "flow/LevelSession.h"
#include "flow/SwipeHint.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "player/ResourcesUtil.h"
#include "puzzle/Solver.h"
#include "tests/screens/PlayAidsFixture.h"

using namespace engine;

namespace {

using screenstest::PlayAidsTest;
using screenstest::Poses;

TEST(Stars, ThreeAtTheFewestTwoWithinTwoMoreOneBeyond) {
    struct Case {
        int swipes, fewest, stars;
    } cases[] = {
        {4, 4, 3},   {3, 4, 3},  // fewer than the fewest cannot happen; it is at least par
        {5, 4, 2},   {6, 4, 2},   {7, 4, 1},   {40, 4, 1},
        {16, 16, 3}, {18, 16, 2}, {19, 16, 1}, {5, -1, 1},  // the fewest not known
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelSession::StarsFor(c.swipes, c.fewest), c.stars)
            << c.swipes << " against " << c.fewest;
}

TEST_F(PlayAidsTest, UndoPutsEveryBoatBackExactlyAfterBouncesStepByStepToTheStart) {
    StoreRecord(5, 1);
    Boot();
    ASSERT_EQ(ActiveScene(), "Level5");
    Capture();
    LevelSession& session = Session();
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Undo()) << "nothing to undo at the start";

    // Four swipes that move a boat into something and back, none leaving.
    std::vector<Poses> before;
    for (int k = 0; k < 4; ++k) {
        const std::optional<puzzle::Swipe> bounce = FindSwipe(
            [](const puzzle::Outcome& o) { return o.kind == puzzle::Outcome::Kind::Stops; });
        ASSERT_TRUE(bounce) << "no bounce to make after " << k << " swipes";
        before.push_back(PosesNow());
        ASSERT_TRUE(Swipe(*bounce));
        EXPECT_FALSE(PosesNow() == before.back()) << "swipe " << k << " moved nothing";
    }
    EXPECT_EQ(session.SwipesUsed(), 4);

    // While a boat sails, undo does nothing.
    const std::optional<puzzle::Swipe> another =
        FindSwipe([](const puzzle::Outcome& o) { return o.kind == puzzle::Outcome::Kind::Stops; });
    ASSERT_TRUE(another);
    const Poses beforeAnother = PosesNow();
    StartSwipe(*another);
    ASSERT_TRUE(Engine::StepUntil([&] { return !session.BoardStill(); }, 20));
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Undo());
    ASSERT_TRUE(WaitStill());
    EXPECT_EQ(session.SwipesUsed(), 5);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(PosesNow(), beforeAnother);

    for (int k = 3; k >= 0; --k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(session.CanUndo());
        ASSERT_TRUE(session.Undo());
        run.Step(3);  // nothing moves on after an undo: no contact, no slide back
        EXPECT_EQ(PosesNow(), before[static_cast<std::size_t>(k)]);
        EXPECT_EQ(session.SwipesUsed(), k);
        EXPECT_TRUE(session.BoardStill());
    }
    EXPECT_FALSE(session.CanUndo()) << "back at the start";
    EXPECT_EQ(ModelState(), Model().Start());

    // The same board plays on as if nothing had happened: a swipe that takes a boat out cannot
    // be undone, nor anything before it.
    ASSERT_TRUE(Swipe(*FindSwipe(
        [](const puzzle::Outcome& o) { return o.kind == puzzle::Outcome::Kind::Stops; })));
    EXPECT_TRUE(session.CanUndo());
    const std::optional<puzzle::Swipe> out =
        FindSwipe([](const puzzle::Outcome& o) { return o.kind == puzzle::Outcome::Kind::Leaves; });
    ASSERT_TRUE(out);
    const int boats = session.BoatsLeft();
    ASSERT_TRUE(Swipe(*out));
    EXPECT_EQ(session.BoatsLeft(), boats - 1);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Undo());
}

TEST_F(PlayAidsTest, TheHintFromHalfwayThroughALevelLeadsOnInTheFewestSwipes) {
    StoreRecord(4, 1);
    Boot();
    ASSERT_EQ(ActiveScene(), "Level4");
    Capture();
    const puzzle::Solution best = puzzle::Solve(Model(), {.explore = false});
    ASSERT_TRUE(best.solved);
    const int half = best.Fewest() / 2;
    for (int k = 0; k < half; ++k) ASSERT_TRUE(Swipe(best.moves[static_cast<std::size_t>(k)]));

    LevelSession& session = Session();
    int followed = 0;
    while (!session.LevelResult()) {
        ASSERT_LE(followed, best.Fewest()) << "the hints do not lead out";
        ASSERT_TRUE(session.ShowHint());
        ASSERT_TRUE(Engine::StepUntil([&] { return session.HintShown(); }, 5));
        const SwipeHint* arrow = SceneObject::FindObjectOfType<SwipeHint>();
        ASSERT_NE(arrow, nullptr);
        ASSERT_NE(arrow->Boat(), nullptr);
        // The arrow sits on its boat and points along its axis.
        const Vector3 d = arrow->Direction();
        const bool alongZ = arrow->Boat()->direction == Direction::Horizontal;
        EXPECT_NEAR(std::fabs(alongZ ? d.z : d.x), 1.0f, 1e-5f);
        ASSERT_TRUE(SwipeBoat(*arrow->Boat(), d));
        EXPECT_FALSE(session.HintShown()) << "the swipe takes the hint away";
        ++followed;
        Engine::StepUntil([&] { return session.LevelResult().has_value(); }, 5);
    }
    EXPECT_EQ(followed, best.Fewest() - half);
    EXPECT_EQ(session.LevelResult()->swipes, best.Fewest());
    EXPECT_EQ(session.LevelResult()->fewest, best.Fewest());
    EXPECT_EQ(session.LevelResult()->stars, 3);
}

// Level 1 cleared in exactly its fewest swipes, two more and three more: three, two and one
// stars; the record keeps the best of them.
TEST_F(PlayAidsTest, StarsFollowTheSwipesUsedAndTheRecordKeepsTheBest) {
    StoreRecord(2, 1);
    Boot();
    const int fewest = puzzle::Solve(HarbourModel::ForScene("Level1"), {.explore = false}).Fewest();
    ASSERT_EQ(fewest, 2);
    struct Case {
        int extra, stars;
        LevelStars kept;
    } cases[] = {{2, 2, {1, 2, 4}}, {0, 3, {1, 3, 2}}, {3, 1, {1, 3, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        ASSERT_TRUE(Manager().PlayLevel(1));
        run.Step(2);
        ASSERT_EQ(ActiveScene(), "Level1");
        Capture();
        const std::vector<puzzle::Swipe> plan = PathOfLength(fewest + c.extra);
        ASSERT_EQ(static_cast<int>(plan.size()), fewest + c.extra);
        for (const puzzle::Swipe& m : plan) ASSERT_TRUE(Swipe(m));
        ASSERT_TRUE(Engine::StepUntil([&] { return Session().LevelResult().has_value(); }, 300));
        EXPECT_EQ(Session().LevelResult()->swipes, fewest + c.extra);
        EXPECT_EQ(Session().LevelResult()->stars, c.stars);
        auto disk = StoredOnDisk();
        ASSERT_TRUE(disk);
        ASSERT_NE(disk->StarsOf(1), nullptr);
        EXPECT_EQ(*disk->StarsOf(1), c.kept);
        EXPECT_EQ(disk->currentLevel, 2) << "a level played again leaves the record's level";
    }
}

TEST_F(PlayAidsTest, TheFirstLevelShowsItsHintOnAFirstStartUntilTheFirstSwipeAndNeverAgain) {
    Boot();
    ASSERT_EQ(ActiveScene(), "Level1");
    Capture();
    ASSERT_TRUE(Engine::StepUntil([&] { return Session().HintShown(); }, 5));
    const SwipeHint* arrow = SceneObject::FindObjectOfType<SwipeHint>();
    ASSERT_NE(arrow, nullptr);
    const std::optional<puzzle::Swipe> first = puzzle::Hint(Model(), Model().Start());
    ASSERT_TRUE(first);
    EXPECT_EQ(arrow->Boat(), boats[first->boat].Get()) << "on the boat to swipe first";
    const Vector3 along =
        Model().boats[first->boat].axis == puzzle::Axis::Row ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    EXPECT_NEAR(Vector3::Dot(arrow->Direction(), along), static_cast<float>(first->way), 1e-5f)
        << "pointing the swipe's way";
    // It moves: a picture a third of a second later has it elsewhere.
    const Vector3 at = arrow->GetTransform().Position();
    run.Step(20);
    EXPECT_FALSE(arrow->GetTransform().Position() == at);
    run.Step(120);
    EXPECT_TRUE(Session().HintShown()) << "it stays until the first swipe";

    ASSERT_TRUE(Swipe(*first));
    EXPECT_FALSE(Session().HintShown());
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->firstHintSeen);

    // Level 1 again, in this run and the next: no hint by itself.
    Manager().RestartLevel();
    run.Step(3);
    EXPECT_FALSE(Session().HintShown());
    EXPECT_FALSE(Session().HintPending());
}

TEST_F(PlayAidsTest, AReturningPlayerOrALevelAfterTheFirstGetsNoHintByItself) {
    struct Case {
        int level;
        bool seen;
    } cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DataCreatePlayer record;
        record.currentLevel = c.level;
        record.createdTimestamp = 1;
        record.firstHintSeen = c.seen;
        UtilityGame::SaveUserData(record);
        Boot();
        run.Step(5);
        EXPECT_FALSE(Session().HintShown());
        EXPECT_FALSE(Session().HintPending());
    }
}

TEST_F(PlayAidsTest, EveryBoatOutIsACoinCountedInTheLedgerAndSavedWithTheWin) {
    StoreRecord(1, 1);
    Boot();
    Capture();
    ResourcesUtil& ledger = *ResourcesUtil::Instance();
    EXPECT_EQ(ledger.GetResourceCoin(), 0);
    const std::size_t total = boats.size();
    ClearWithTheSolver();
    EXPECT_EQ(Manager().coinsGained, static_cast<int>(total));
    EXPECT_EQ(ledger.GetResourceCoin(), static_cast<std::int64_t>(total));
    EXPECT_EQ(Session().LevelResult()->coins, static_cast<int>(total));
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    bool found = false;
    for (const ItemResources& e : disk->inventoryNew.resources)
        if (e.type == TypeResources::Resources &&
            e.idItem == static_cast<int>(TypeResourcesValue::Coin)) {
            EXPECT_EQ(e.value, static_cast<std::int64_t>(total));
            found = true;
        }
    EXPECT_TRUE(found) << "the coins are in the saved record";

    // The next level starts counting its own; the total goes on.
    Manager().NextLevel();
    run.Step(2);
    Capture();
    EXPECT_EQ(Manager().coinsGained, 0);
    ClearWithTheSolver();
    EXPECT_EQ(ledger.GetResourceCoin(), static_cast<std::int64_t>(total + boats.size()));
}

}  // namespace
