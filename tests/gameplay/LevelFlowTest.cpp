// One level from the first swipe to LevelComplete and the next level's scene, through the game
// manager, the board, the boats and the saved record.
//
// The level scenes are registered for the test as builds of the test harbour, so the test plays
// the same content whatever the real levels become.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "framework/EventDispatcher.h"
#include "tests/gameplay/BoardFixture.h"
#include "tests/support/game/LevelScenes.h"
#include "tests/support/game/SavedRecord.h"

using namespace engine;
using boardtest::BoardTest;

namespace {

class LevelFlowTest : public BoardTest {
  protected:
    LevelFlowTest() {
        support::RegisterLevelScenes(builds, support::Instantiating({"Scenes/TestHarbour"}));
    }
    std::map<std::string, int> builds;

    std::optional<DataCreatePlayer> StoredOnDisk() const {
        return support::StoredRecord(run.Storage());
    }

    // Swipes a boat and steps until it has finished its exit.
    void Exit(const std::string& boat, Vector2 swipe) {
        Ref<BoatMovement> ref(Boat(boat));
        SwipeBoat(boat, swipe);
        ASSERT_TRUE(ref->isMove) << boat;
        ASSERT_TRUE(StepUntil([&] { return !ref; }, 600)) << boat << " never finished";
    }
};

}  // namespace

TEST_F(LevelFlowTest, ALevelPlaysFromTheFirstSwipeToTheNextLevelsScene) {
    GameManager& gm = *GameManager::Instance();
    gm.LoadPlayerCreated();
    ASSERT_EQ(gm.dataCreatePlayer.currentLevel, 1);
    AdsManager::Instance();
    run.Step();
    const int interstitialsAsked = ads->InterstitialLoadRequests();
    gm.LoadCurrentLevel();
    run.Step(2);
    ASSERT_EQ(SceneManager::ActiveScene().Name(), "Level1");
    ASSERT_FALSE(LevelManager::IsNull());
    EXPECT_EQ(ads->InterstitialLoadRequests(), interstitialsAsked + 1);  // the board, as it starts

    int completes = 0;
    EventDispatcher::Instance()->RegisterListener(EventID::LevelComplete,
                                                  [&](Component* sender, const std::any&) {
                                                      EXPECT_EQ(sender, &gm);
                                                      ++completes;
                                                  });

    // Level 1 needs two boats out (its row of the level table): A and then C along the east
    // course. B's exit along the west one after that completes the level again, as every later
    // exit does.
    Exit("Boat A", kRight);
    EXPECT_EQ(gm.countComplete, 1);
    EXPECT_EQ(completes, 0);
    Exit("Boat C", kRight);
    EXPECT_EQ(gm.countComplete, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ads->InterstitialLoadRequests(), interstitialsAsked + 2);  // and the completion
    Exit("Boat B", kUp);
    EXPECT_EQ(gm.countComplete, 3);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(Board().boatMovements.empty());
    EXPECT_EQ(ads->InterstitialLoadRequests(), interstitialsAsked + 3);
    // The win is saved the moment the level is complete; the level in play stays until the
    // player moves on.
    auto won = StoredOnDisk();
    ASSERT_TRUE(won) << "the completion saves the advance";
    EXPECT_EQ(won->currentLevel, 2);
    EXPECT_EQ(gm.dataCreatePlayer.currentLevel, 1);
    EXPECT_EQ(gm.LevelInPlay(), 1);

    // The win window's button leads here.
    gm.NextLevel();
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 2);
    run.Step(2);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Level2");
    EXPECT_EQ(builds["Level2"], 1);
    EXPECT_EQ(gm.countComplete, 0);
    ASSERT_FALSE(LevelManager::IsNull());
    EXPECT_EQ(Board().boatMovements.size(), 3u);
    EXPECT_NE(SceneObject::Find("Boat A"), nullptr);
}

TEST_F(LevelFlowTest, ALevelWithoutATableRowCompletesOnceEveryBoatHasLeft) {
    GameManager& gm = *GameManager::Instance();
    gm.dataCreatePlayer.currentLevel = 9;  // the table has no row for it
    Load();
    int completes = 0;
    EventDispatcher::Instance()->RegisterListener(
        EventID::LevelComplete, [&](Component*, const std::any&) { ++completes; });
    Exit("Boat A", kRight);
    Exit("Boat B", kUp);
    EXPECT_EQ(completes, 0);
    Exit("Boat C", kRight);
    EXPECT_EQ(completes, 1);
}
