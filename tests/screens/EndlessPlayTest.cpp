// The endless harbour as a player reaches it and plays it: from the level list once the campaign
// is won, fifty harbours in a row, each played to its end with drags on the screen, its win
// window's button leading to the next; the number reached and the best are kept in the record.
// The win window of level 6 opens it too.
#include <gtest/gtest.h>

#include "flow/HarbourModel.h"
#include "flow/ScreenIds.h"
#include "gameplay/LevelManager.h"
#include "tests/screens/PlayAidsFixture.h"

using namespace engine;

namespace {

// The engine and the generator run many times slower under the sanitizers: fewer there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kHarbours = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kHarbours = 3;
#else
constexpr int kHarbours = 50;
#endif
#else
constexpr int kHarbours = 50;
#endif

constexpr int kSecond = 60;

class EndlessPlay : public screenstest::PlayAidsTest {
  protected:
    std::string HudLabel() {
        return Child(Frame().GetScreen(ScreenIds::HUDPanel)->Owner(), "TopBar/LevelLabel")
            .GetComponent<Text>()
            ->GetText();
    }
    UIWindow* OpenWin() {
        if (!Engine::StepUntil(
                [&] {
                    UIWindow* w = Frame().CurrentWindow();
                    return w && w->ScreenId() == ScreenIds::WinWindow &&
                           w->State() == WindowState::Open;
                },
                4 * kSecond))
            return nullptr;
        return Frame().CurrentWindow();
    }
    // The scene's session, by identity (a new one may take the old one's memory).
    static std::uint64_t SessionId() {
        const LevelSession* s = LevelSession::Find();
        return s ? s->GetInstanceID() : 0;
    }
    // Steps until a new level scene has started (its session is not `before`).
    bool NewLevel(std::uint64_t before) {
        const bool ok = Engine::StepUntil(
            [&] { return SessionId() != 0 && SessionId() != before && !LevelManager::IsNull(); },
            3 * kSecond);
        run.Step(2);
        if (ok) Capture();
        return ok;
    }
};

}  // namespace

TEST_F(EndlessPlay, FiftyHarboursFromTheLevelListPlayedWithTouchesKeepTheirProgress) {
    DataCreatePlayer record;
    record.currentLevel = 6;
    record.createdTimestamp = 1;
    record.firstHintSeen = true;
    record.levelStars = {{6, 2, 18}};
    UtilityGame::SaveUserData(record);
    Boot();
    ASSERT_EQ(ActiveScene(), "Level6");

    Tap(Child(Frame().GetScreen(ScreenIds::HUDPanel)->Owner(), "TopBar/LevelsButton"));
    run.Step(20);
    UIWindow* list = Frame().CurrentWindow();
    ASSERT_NE(list, nullptr);
    SceneObject& door = Child(list->Owner(), "Card/EndlessButton");
    EXPECT_EQ(Child(door, "Progress").GetComponent<Text>()->GetText(), "Harbour 1 · best 0");
    std::uint64_t before = SessionId();
    Tap(door);
    ASSERT_TRUE(NewLevel(before));
    ASSERT_EQ(ActiveScene(), HarbourModel::kEndlessScene);

    int swipes = 0;
    for (int n = 1; n <= kHarbours; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(HudLabel(), "Endless " + std::to_string(n));
        EXPECT_EQ(Manager().dataCreatePlayer.endless.reached, n);
        ClearWithTheSolver();
        swipes += Session().SwipesUsed();
        EXPECT_EQ(Session().LevelResult()->stars, 3) << "cleared in the fewest swipes";
        UIWindow* win = OpenWin();
        ASSERT_NE(win, nullptr) << "no win window";
        EXPECT_EQ(Child(win->Owner(), "Card/LevelLine").GetComponent<Text>()->GetText(),
                  "Endless " + std::to_string(n));
        EXPECT_FALSE(Child(win->Owner(), "Card/EndlessButton").ActiveInHierarchy());
        before = SessionId();
        Tap(Child(win->Owner(), "Card/Button"));
        ASSERT_TRUE(NewLevel(before)) << "the next harbour never came";
    }
    EXPECT_GE(swipes, kHarbours * 13);
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->endless.reached, kHarbours + 1);
    EXPECT_EQ(disk->endless.best, kHarbours);
    EXPECT_NE(disk->endless.seed, 0);
    EXPECT_EQ(disk->currentLevel, 6) << "the campaign's level stays";
}

TEST_F(EndlessPlay, LevelSixsWinWindowOpensTheEndlessHarbour) {
    StoreRecord(6, 1);
    Boot();
    Capture();
    ClearWithTheSolver();
    UIWindow* win = OpenWin();
    ASSERT_NE(win, nullptr);
    SceneObject& door = Child(win->Owner(), "Card/EndlessButton");
    ASSERT_TRUE(door.ActiveInHierarchy());
    EXPECT_TRUE(Child(win->Owner(), "Card/CampaignDone").ActiveInHierarchy());
    std::uint64_t before = SessionId();
    Tap(door);
    ASSERT_TRUE(NewLevel(before));
    EXPECT_EQ(ActiveScene(), HarbourModel::kEndlessScene);
    EXPECT_EQ(HudLabel(), "Endless 1");
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->endless.reached, 1);
    EXPECT_EQ(disk->currentLevel, 6);
    ASSERT_NE(disk->StarsOf(6), nullptr) << "the campaign's end was kept";
}
