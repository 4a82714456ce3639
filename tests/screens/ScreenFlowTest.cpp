// The level's screens through the real engine from the boot scene: the HUD's label and buttons,
// the win flow from the last exit to the next level, the lose window, and the skip paid for with a
// rewarded video in each of its outcomes.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "data/LoadResourcesController.h"
#include "engine/Camera.h"
#include "engine/HeadlessTouches.h"
#include "engine/ui/Button.h"
#include "flow/HUDPanelController.h"
#include "flow/ScreenIds.h"
#include "flow/WinWindowController.h"
#include "framework/EventDispatcher.h"
#include "gameplay/BoatMovement.h"
#include "player/UtilityGame.h"
#include "tests/screens/ScreensFixture.h"

using namespace engine;
using screenstest::ScreensTest;

namespace {

// Helpers shared by the flow tests and, through SkipTest, by the skip table. The HUD is looked up
// on every call instead of being kept, so a check made after a scene load reads the HUD that is
// there then.
class ScreenFlowTest : public ScreensTest {
  protected:
    SceneObject& Hud() {
        UIScreen* hud = Frame().GetScreen(ScreenIds::HUDPanel);
        // ASSERT macros only work in functions returning void, so a missing HUD throws instead,
        // which GoogleTest reports as a failure of the running test.
        if (!hud) throw std::runtime_error("no HUD in " + ActiveScene());
        return hud->Owner();
    }
    std::string LevelLabel() {
        return Child(Hud(), "TopBar/LevelLabel").GetComponent<Text>()->GetText();
    }
    // Swipes a boat of the test harbour to the right and steps until it has finished its exit.
    void ExitToTheRight(const std::string& name) {
        SceneObject* boat = SceneObject::Find(name);
        ASSERT_NE(boat, nullptr) << name;
        // The boat goes away at the end of its exit. The Ref then tests false, where a plain
        // pointer would dangle, and that is how the wait below knows the boat has left.
        Ref<BoatMovement> ref(*boat->GetComponent<BoatMovement>());
        // The swipe is given in viewport fractions, so the boat's world position is converted
        // first. The finger lands on the boat and moves right by a fifth of the viewport's width.
        const Vector3 from = Camera::Main()->WorldToViewportPoint(boat->GetTransform().Position());
        HeadlessTouches::SwipeViewport(HeadlessTouches::NextFrame(), {from.x, from.y},
                                       {from.x + 0.2f, from.y}, 3);
        run.Step(4);
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the
        // outcome again, for example through countComplete.
        ASSERT_TRUE(ref->isMove) << name << " did not sail";
        ASSERT_TRUE(Engine::StepUntil([&] { return !ref; }, 600)) << name << " never left";
    }
    bool FireWorksOn() {
        auto* hud = Hud().GetComponent<HUDPanelController>();
        int on = 0;
        for (auto& f : hud->fireWorks) on += f && f->ActiveSelf() ? 1 : 0;
        // The fireworks must switch together: a mix of lit and unlit ones fails the test. A null
        // entry counts as unlit, so it fails too as soon as the others are on.
        EXPECT_TRUE(on == 0 || on == static_cast<int>(hud->fireWorks.size())) << on;
        return on > 0;
    }
    // Call it after Boot(), since it uses AdsManager's instance, and only where rewarded videos
    // are set to fill; otherwise the wait runs out and fails.
    void WaitForVideo() {
        ASSERT_TRUE(Engine::StepUntil([] { return AdsManager::Instance()->HaveAds(); }, 300))
            << "no rewarded video became ready";
    }
};

// The timing checks stop a few frames short of a delay and then step past it, so they do not
// depend on the exact frame.
constexpr int kSecond = 60;  // frames of the headless platform

}  // namespace

TEST_F(ScreenFlowTest, TheHudShowsTheStoredLevel) {
    for (int level : {2, 6}) {
        SCOPED_TRACE(level);
        StoreRecord(level, 1);
        Boot();
        EXPECT_EQ(LevelLabel(), "Level " + std::to_string(level));
        EXPECT_FALSE(FireWorksOn());
        EXPECT_EQ(Frame().CurrentWindow(), nullptr);
    }
}

TEST_F(ScreenFlowTest, TheLastExitFiresTheHudAndOpensTheWinWindowWhoseButtonLeadsToTheNextLevel) {
    Boot();
    ASSERT_EQ(ActiveScene(), "Level1");
    Manager().countComplete = 2;  // level 1 needs three: this is the last
    const int interstitialShows = ads->InterstitialShowRequests();
    ExitToTheRight("Boat A");
    ASSERT_EQ(Manager().countComplete, 3);
    EXPECT_TRUE(FireWorksOn());
    EXPECT_EQ(Frame().CurrentWindow(), nullptr) << "the win window waits a second";

    run.Step(kSecond - 5);
    EXPECT_EQ(Frame().CurrentWindow(), nullptr);
    run.Step(10);
    UIWindow* win = Frame().CurrentWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->ScreenId(), ScreenIds::WinWindow);
    EXPECT_NE(win->GetComponent<WinWindowController>(), nullptr);
    EXPECT_TRUE(FireWorksOn()) << "fireworks last three seconds";
    run.Step(2 * kSecond);
    EXPECT_FALSE(FireWorksOn());
    EXPECT_GT(ads->InterstitialShowRequests(), interstitialShows);

    Tap(Child(win->Owner(), "Card/Button"));
    EXPECT_TRUE(win->IsClosing());
    ASSERT_TRUE(StoredOnDisk().has_value());
    EXPECT_EQ(StoredOnDisk()->currentLevel, 2) << "the win was saved as the level completed";
    run.Step(kSecond - 10);
    EXPECT_EQ(ActiveScene(), "Level1") << "the next level waits a second";
    ASSERT_TRUE(Engine::StepUntil([&] { return ActiveScene() == "Level2"; }, 30))
        << "the win window closed before the next level came";
    run.Step();
    EXPECT_EQ(builds["Level2"], 1);
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 2);
    EXPECT_EQ(LevelLabel(), "Level 2");
    EXPECT_EQ(Frame().CurrentWindow(), nullptr);
}

TEST_F(ScreenFlowTest, TheHudRestartWaitsASecondAndDoesNotSave) {
    StoreRecord(3, 1);
    Boot();
    ASSERT_EQ(builds["Level3"], 1);
    const auto before = StoredOnDisk();
    Tap(Child(Hud(), "ButtonBar/RestartButton"));
    EXPECT_EQ(EventsWith("button_click", "restart"), 1);
    run.Step(kSecond - 10);
    EXPECT_EQ(builds["Level3"], 1);
    run.Step(15);
    EXPECT_EQ(builds["Level3"], 2);
    EXPECT_EQ(ActiveScene(), "Level3");
    EXPECT_EQ(Manager().countComplete, 0);
    const auto after = StoredOnDisk();
    EXPECT_EQ(after.has_value(), before.has_value());
    if (after && before) {
        EXPECT_EQ(after->ToJson(), before->ToJson());
    }
}

TEST_F(ScreenFlowTest, LevelFailOpensTheLoseWindowWhoseButtonRestartsAtOnce) {
    StoreRecord(2, 1);
    Boot();
    // The event is posted directly, so no level has to be lost by playing. No frame is stepped
    // before the check, which means the window has to open during the post itself.
    EventDispatcher::Instance()->PostEvent(EventID::LevelFail, &Manager());
    UIWindow* lose = Frame().CurrentWindow();
    ASSERT_NE(lose, nullptr) << "the lose window opens at once";
    EXPECT_EQ(lose->ScreenId(), ScreenIds::LoseWindow);
    run.Step();
    Tap(Child(lose->Owner(), "Card/Button"));
    run.Step();  // the load asked for in the tap's frame completes
    EXPECT_EQ(builds["Level2"], 2);
    EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, 2);
}

namespace {
struct SkipCase {
    const char* name;
    int level;
    bool fill;                   // a rewarded video becomes ready
    sdk::RewardedEnding ending;  // how the shown video ends
    const char* scene;           // the scene after the video
    int savedLevel;              // on disk afterwards; 0: nothing saved
};
// Derives from ScreenFlowTest for its helpers. The separate suite name keeps the table's rows from
// mixing with the plain TEST_F tests.
class SkipTest : public ScreenFlowTest, public testing::WithParamInterface<SkipCase> {};
}  // namespace

TEST_P(SkipTest, OnlyAFinishedVideoSkipsTheLevel) {
    const SkipCase& c = GetParam();
    ads->Settings().rewardedFill = c.fill;
    ads->ScriptRewarded(c.ending);
    StoreRecord(c.level, 1);
    Boot();
    const std::string start = ActiveScene();
    if (c.fill) {
        WaitForVideo();
    } else {
        run.Step(kSecond);
        ASSERT_FALSE(AdsManager::Instance()->HaveAds());
    }
    const int builtBefore = builds[start];
    Tap(Child(Hud(), "ButtonBar/SkipButton"));
    EXPECT_EQ(EventsWith("button_click", "skip"), 1);
    EXPECT_EQ(ads->RewardedShowRequests().size(), c.fill ? 1u : 0u);
    // Without a video the player is told so, for a moment.
    SceneObject& notice = Child(Hud(), "BoardArea/Toast");
    EXPECT_EQ(notice.ActiveSelf(), !c.fill);
    if (!c.fill) {
        EXPECT_EQ(Child(notice, "Label").GetComponent<Text>()->GetText(),
                  "No video to watch right now. Try again soon.");
    }
    run.Step(3 * kSecond);
    EXPECT_EQ(ActiveScene(), c.scene);
    const bool skipped = builds[c.scene] > (std::string(c.scene) == start ? builtBefore : 0);
    EXPECT_EQ(skipped, c.savedLevel != 0);
    auto disk = StoredOnDisk();
    if (c.savedLevel) {
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->currentLevel, c.savedLevel);
    } else {
        EXPECT_FALSE(disk && disk->currentLevel != c.level);
        EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, c.level);
        // The button is free again for another try.
        EXPECT_FALSE(Child(Hud(), "ButtonBar/SkipButton").GetComponent<Button>()->Busy());
    }
    EXPECT_FALSE(AdsManager::Instance()->IsVideoInProgress());
}

namespace {
// Cases print and are named by their name.
void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}
}  // namespace

// The reward counts on either side of the close. Level 6 has no successor, so a skip there builds
// and saves level 6 again. The last argument turns each row's name into the test's name, which
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SkipTest,
    testing::Values(
        SkipCase{"NoVideo", 1, false, sdk::RewardedEnding::RewardThenClose, "Level1", 0},
        SkipCase{"Finished", 1, true, sdk::RewardedEnding::RewardThenClose, "Level2", 2},
        SkipCase{"RewardAfterClose", 4, true, sdk::RewardedEnding::CloseThenReward, "Level5", 5},
        SkipCase{"FinishedAtTheLastLevel", 6, true, sdk::RewardedEnding::RewardThenClose, "Level6",
                 6},
        SkipCase{"Failed", 1, true, sdk::RewardedEnding::ShowFails, "Level1", 0},
        SkipCase{"Skipped", 3, true, sdk::RewardedEnding::ClosedEarly, "Level3", 0}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The skip button is busy from its press until the video's outcome: a second tap meanwhile is no
// press (it is not reported), and the running video keeps its outcome.
TEST_F(ScreenFlowTest, ASecondSkipTapWhileTheVideoPlaysLeavesTheVideoItsOutcome) {
    Boot();
    WaitForVideo();
    SceneObject& skip = Child(Hud(), "ButtonBar/SkipButton");
    Tap(skip);
    ASSERT_TRUE(AdsManager::Instance()->IsVideoInProgress());
    EXPECT_TRUE(skip.GetComponent<Button>()->Busy());
    Tap(skip);
    EXPECT_EQ(EventsWith("button_click", "skip"), 1) << "a busy button takes no second press";
    EXPECT_EQ(ads->RewardedShowRequests().size(), 1u);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "ShowAds refused")) << "nothing more was asked";
    run.Step(3 * kSecond);
    EXPECT_EQ(ActiveScene(), "Level2");
    EXPECT_EQ(builds["Level2"], 1) << "the level advanced once";
}

// Restart and the win window's next level take a second (and an interstitial) before the scene
// changes: each shows the press from the frame the finger comes down, stays busy until its
// scene is gone, and takes no second press meanwhile.
TEST_F(ScreenFlowTest, RestartAndNextLevelShowThePressAtOnceAndStayBusyUntilTheSceneChanges) {
    StoreRecord(2, 1);
    Boot();
    SceneObject& restart = Child(Hud(), "ButtonBar/RestartButton");
    Button& button = *restart.GetComponent<Button>();
    const Vector2 at = CenterOf(restart);
    run.Platform().PointerDown(at);
    run.Step();
    EXPECT_TRUE(button.Held()) << "the press shows before the finger lifts";
    EXPECT_EQ(button.CurrentColor(), button.pressedColor);
    run.Platform().PointerUp(at);
    run.Step();
    EXPECT_TRUE(button.Busy());
    Tap(restart);
    run.Step(kSecond / 2);
    EXPECT_TRUE(button.Busy()) << "busy until the level is loaded again";
    EXPECT_EQ(EventsWith("button_click", "restart"), 1) << "the busy button took no second press";
    ASSERT_TRUE(Engine::StepUntil([&] { return builds["Level2"] == 2; }, kSecond));
    run.Step();
    EXPECT_FALSE(Child(Hud(), "ButtonBar/RestartButton").GetComponent<Button>()->Busy());

    UIWindow* win = Frame().OpenWindow(ScreenIds::WinWindow);
    ASSERT_NE(win, nullptr);
    run.Step(20);
    Button& next = *Child(win->Owner(), "Card/Button").GetComponent<Button>();
    Tap(next.Owner());
    EXPECT_TRUE(next.Busy());
    run.Step(kSecond / 2);
    EXPECT_TRUE(next.Busy());
    EXPECT_EQ(ActiveScene(), "Level2");
    ASSERT_TRUE(Engine::StepUntil([&] { return ActiveScene() == "Level3"; }, kSecond));
}

// The win window says what the level was worth: its number, its stars, the swipes used and the
// coins its boats dropped; the campaign's last level adds that the campaign is done and the way
// into the endless harbour, which no other level shows.
TEST_F(ScreenFlowTest, TheWinWindowShowsTheLevelItsStarsSwipesAndCoinsAndTheCampaignsEnd) {
    for (int level : {3, 6}) {
        SCOPED_TRACE(level);
        StoreRecord(level, 1);
        Boot();
        // Every other boat the level needs has left: this one is the last.
        for (const LevelElement& e :
             LoadResourcesController::Instance()->LoadLevelData()->levelElements)
            if (e.level == level) Manager().countComplete = e.numberRequire - 1;
        ExitToTheRight("Boat A");
        ASSERT_TRUE(
            Engine::StepUntil([&] { return Frame().CurrentWindow() != nullptr; }, 2 * kSecond));
        UIWindow* win = Frame().CurrentWindow();
        ASSERT_EQ(win->ScreenId(), ScreenIds::WinWindow);
        run.Step(20);
        SceneObject& card = Child(win->Owner(), "Card");
        auto shown = [&](const char* path) {
            return Child(card, path).GetComponent<Text>()->GetText();
        };
        EXPECT_EQ(shown("Title"), "Level Complete!");
        EXPECT_EQ(shown("LevelLine"), "Level " + std::to_string(level));
        EXPECT_EQ(shown("SwipesLine"), "Swipes: 1");
        EXPECT_EQ(shown("CoinsLine/Count"), "+1") << "one boat left in this level";
        // The test harbour is no level the model knows: one star, the fewest unknown.
        EXPECT_EQ(shown("Stars"), "★☆☆");
        const bool last = level == UtilityGame::MaxLevel;
        EXPECT_EQ(Child(card, "CampaignDone").ActiveInHierarchy(), last);
        EXPECT_EQ(Child(card, "EndlessButton").ActiveInHierarchy(), last);
        if (last) {
            EXPECT_EQ(shown("CampaignDone"),
                      "You have cleared every level! Level 6 plays again, or sail on into the "
                      "endless harbour.");
        }
        // Every label stays inside the card.
        const ScreenRect c = *LayoutRectOf(card, ScreenGeometry::Current());
        for (const char* path : {"Title", "LevelLine", "Stars", "SwipesLine", "Button"}) {
            const ScreenRect r = *LayoutRectOf(Child(card, path), ScreenGeometry::Current());
            EXPECT_TRUE(c.Contains(r.min) && c.Contains(r.max)) << path;
        }
    }
}
