// The HUD's menus on the game's own levels, tapped as a player taps: the level list (its stars,
// a level played again without lowering the record, locked levels, the endless harbour's door),
// the settings (sound switched off and on at once, kept for the next start), the reset of
// progress that asks first, the language menu marking the language in use, and the hint bought
// with a rewarded video, free without ads, refused from a board that cannot be cleared.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdsManager.h"
#include "engine/Preferences.h"
#include "engine/ui/Button.h"
#include "flow/LanguageMenu.h"
#include "flow/ScreenIds.h"
#include "flow/SettingsWindow.h"
#include "player/ResourcesUtil.h"
#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"
#include "sound/SoundManager.h"
#include "tests/screens/PlayAidsFixture.h"

using namespace engine;

namespace {

constexpr int kSecond = 60;

class MenusTest : public screenstest::PlayAidsTest {
  protected:
    SceneObject& Hud() {
        UIScreen* hud = Frame().GetScreen(ScreenIds::HUDPanel);
        if (!hud) throw std::runtime_error("no HUD in " + ActiveScene());
        return hud->Owner();
    }
    // Taps a HUD button and returns the window it opened, past its opening fade.
    UIWindow& Open(const char* button, const char* screen) {
        Tap(Child(Hud(), button));
        run.Step(20);
        UIWindow* w = Frame().CurrentWindow();
        if (!w || w->ScreenId() != screen)
            throw std::runtime_error(std::string(button) + " did not open " + screen);
        return *w;
    }
    std::string TextAt(SceneObject& root, const char* path) {
        return Child(root, path).GetComponent<Text>()->GetText();
    }
    // Plays the rest of the level with the model's solver, then the win window's button.
    void WinAndGoOn() {
        ClearWithTheSolver();
        ASSERT_TRUE(Engine::StepUntil(
            [&] {
                UIWindow* w = Frame().CurrentWindow();
                return w && w->ScreenId() == ScreenIds::WinWindow &&
                       w->State() == WindowState::Open;
            },
            3 * kSecond));
        const std::string from = ActiveScene();
        Tap(Child(Frame().CurrentWindow()->Owner(), "Card/Button"));
        ASSERT_TRUE(Engine::StepUntil([&] { return ActiveScene() != from; }, 2 * kSecond));
        run.Step(2);
        Capture();
    }
    static void StoreProgress(int level, std::vector<LevelStars> stars) {
        DataCreatePlayer r;
        r.currentLevel = level;
        r.createdTimestamp = 1;
        r.firstHintSeen = true;
        r.levelStars = std::move(stars);
        UtilityGame::SaveUserData(r);
    }
};

TEST_F(MenusTest, TheLevelListReplaysAReachedLevelWithoutLoweringTheRecord) {
    StoreProgress(4, {{1, 3, 2}, {2, 2, 6}, {3, 1, 12}});
    Boot();
    ASSERT_EQ(ActiveScene(), "Level4");
    UIWindow& list = Open("TopBar/LevelsButton", ScreenIds::LevelList);
    SceneObject& card = Child(list.Owner(), "Card");
    struct Row {
        int level;
        bool open;
        const char* number;
        const char* stars;
    } rows[] = {{1, true, "1", "★★★"}, {2, true, "2", "★★☆"},  {3, true, "3", "★☆☆"},
                {4, true, "4", "☆☆☆"}, {5, false, "🔒", "☆☆☆"}, {6, false, "🔒", "☆☆☆"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        SceneObject& b = Child(card, "Level" + std::to_string(r.level));
        EXPECT_EQ(b.GetComponent<Button>()->interactable, r.open);
        EXPECT_EQ(b.GetComponent<Button>()->selected, r.level == 4) << "the level in play";
        EXPECT_EQ(TextAt(b, "Number"), r.number);
        EXPECT_EQ(TextAt(b, "Stars"), r.stars);
    }
    EXPECT_FALSE(Child(card, "EndlessButton").GetComponent<Button>()->interactable);
    EXPECT_EQ(TextAt(card, "EndlessButton/Progress"), "Win level 6 to open");

    // A locked level does nothing; a reached one is played.
    Tap(Child(card, "Level5"));
    EXPECT_EQ(ActiveScene(), "Level4");
    Tap(Child(card, "Level2"));
    run.Step(2);
    ASSERT_EQ(ActiveScene(), "Level2");
    Capture();
    EXPECT_EQ(TextAt(Hud(), "TopBar/LevelLabel"), "Level 2");

    WinAndGoOn();  // level 2 in its fewest swipes: three stars now
    EXPECT_EQ(ActiveScene(), "Level3") << "a level played again leads on to the next";
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 4) << "the record stays where it was";
    EXPECT_EQ(disk->StarsOf(2)->stars, 3);
    EXPECT_EQ(disk->StarsOf(1)->stars, 3) << "the other levels keep theirs";

    WinAndGoOn();
    EXPECT_EQ(ActiveScene(), "Level4");
    EXPECT_EQ(StoredOnDisk()->currentLevel, 4);
    WinAndGoOn();
    EXPECT_EQ(ActiveScene(), "Level5");
    EXPECT_EQ(StoredOnDisk()->currentLevel, 5) << "only passing the record's level raises it";
}

// A level completed and then left some other way than the win window's button (a level chosen
// from the list) keeps its advance: the next level is open at once, not only after a restart.
TEST_F(MenusTest, ALevelWonAndLeftFromTheListOpensTheNextLevelAtOnce) {
    StoreProgress(4, {{1, 3, 2}, {2, 2, 6}, {3, 1, 12}});
    Boot();
    ASSERT_EQ(ActiveScene(), "Level4");
    Capture();
    ClearWithTheSolver();
    ASSERT_TRUE(Engine::StepUntil(
        [&] {
            const UIWindow* w = Frame().CurrentWindow();
            return w && w->ScreenId() == ScreenIds::WinWindow;
        },
        3 * kSecond));
    EXPECT_EQ(StoredOnDisk()->currentLevel, 5) << "the win is saved as the level completes";
    ASSERT_TRUE(Manager().PlayLevel(5)) << "the level just opened can be chosen";
    run.Step(2);
    EXPECT_EQ(ActiveScene(), "Level5");
    EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, 5);
    EXPECT_EQ(StoredOnDisk()->currentLevel, 5);
}

TEST_F(MenusTest, ResettingProgressAsksFirstAndKeepsWhatIsNotProgress) {
    DataCreatePlayer r;
    r.currentLevel = 5;
    r.createdTimestamp = 777;
    r.isRemoveAds = true;
    r.firstHintSeen = true;
    r.levelStars = {{1, 3, 2}, {4, 2, 11}};
    r.endless = {99, 3, 2};
    r.inventoryNew.resources = {
        {TypeResources::Resources, static_cast<int>(TypeResourcesValue::Coin), 40}};
    UtilityGame::SaveUserData(r);
    Boot();
    ASSERT_EQ(ActiveScene(), "Level5");
    const std::string before = Manager().dataCreatePlayer.ToJson();

    UIWindow& settings = Open("TopBar/SettingsButton", ScreenIds::Settings);
    Tap(Child(settings.Owner(), "Card/ResetButton"));
    run.Step(20);
    UIWindow* ask = Frame().CurrentWindow();
    ASSERT_NE(ask, nullptr);
    ASSERT_EQ(ask->ScreenId(), ScreenIds::ResetConfirm);
    EXPECT_EQ(TextAt(ask->Owner(), "Card/Title"), "Reset progress?");
    Tap(Child(ask->Owner(), "Card/CancelButton"));
    run.Step(20);
    EXPECT_EQ(Frame().CurrentWindow(), &settings) << "cancel goes back to the settings";
    EXPECT_EQ(Manager().dataCreatePlayer.ToJson(), before) << "nothing changed";
    EXPECT_FALSE(StoredOnDisk() && StoredOnDisk()->currentLevel != 5);
    EXPECT_EQ(ActiveScene(), "Level5");

    Tap(Child(settings.Owner(), "Card/ResetButton"));
    run.Step(20);
    Tap(Child(Frame().CurrentWindow()->Owner(), "Card/ResetButton"));
    run.Step(2);
    EXPECT_EQ(ActiveScene(), "Level1");
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 1);
    EXPECT_TRUE(disk->levelStars.empty());
    EXPECT_EQ(disk->endless, EndlessProgress{});
    EXPECT_EQ(ResourcesUtil::Instance()->GetResourceCoin(), 0);
    EXPECT_EQ(disk->createdTimestamp, 777);
    EXPECT_TRUE(disk->isRemoveAds);
    EXPECT_TRUE(disk->firstHintSeen);
}

TEST_F(MenusTest, TheLanguageMenuMarksTheLanguageInUse) {
    Preferences::SetString("LanguageSetting", "Japanese");
    Boot();
    UIWindow& settings = Open("TopBar/SettingsButton", ScreenIds::Settings);
    Tap(Child(settings.Owner(), "Card/LanguageRow/Toggle"));
    run.Step(20);
    UIWindow* menu = Frame().CurrentWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ScreenId(), ScreenIds::LanguageMenu);
    auto marked = [&] {
        std::vector<std::string> out;
        for (Transform* child : Child(menu->Owner(), "Card").GetTransform().Children())
            if (const Button* b = child->Owner().GetComponent<Button>(); b && b->selected)
                out.push_back(child->Owner().Name());
        return out;
    };
    EXPECT_EQ(marked(), std::vector<std::string>{"LanguageJapanese"});
    Tap(Child(menu->Owner(), "Card/LanguageThai"));
    run.Step(20);
    EXPECT_EQ(TextAt(settings.Owner(), "Card/LanguageRow/Toggle/State"), "ไทย");
    Tap(Child(settings.Owner(), "Card/LanguageRow/Toggle"));
    run.Step(20);
    ASSERT_EQ(Frame().CurrentWindow(), menu);
    EXPECT_EQ(marked(), std::vector<std::string>{"LanguageThai"});
}

// The loudest sample of what the mixer made since the last look.
float Loudest(HeadlessPlatform& p) {
    float peak = 0;
    for (float s : p.Audio()) peak = std::max(peak, std::fabs(s));
    p.ClearAudio();
    return peak;
}

// Sound effects and music switch off and on from the settings at once (what plays next is
// silent, or sounds), and the choice is what the next start plays with.
TEST(Settings, SoundSwitchedOffAtOnceAndKeptForTheNextStart) {
    RunSettings settings;
    {
        HeadlessRun first;
        settings.storageFolder = first.Storage() / "kept";
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        HeadlessRun run(settings);
        support::StandIns standIns;
        run.Platform().SetKeepAudio(true);
        SceneManager::LoadScene("Boot");
        ASSERT_TRUE(Engine::StepUntil(
            [] { return SceneManager::ActiveScene().Name().rfind("Level", 0) == 0; }, 10));
        run.Step(2);
        UIFrame& frame = *UIFrame::ActiveFrames().back();
        SceneObject& hud = frame.GetScreen(ScreenIds::HUDPanel)->Owner();
        auto tap = [&](const SceneObject& o) {
            const Vector2 at = LayoutRectOf(o, ScreenGeometry::Current())->Center();
            run.Platform().PointerDown(at);
            run.Step();
            run.Platform().PointerUp(at);
            run.Step();
        };
        auto cue = [&] {
            Loudest(run.Platform());
            Velkor::Sound::SoundManager::PlaySound(SoundName::Collision);
            run.Step(10);
            return Loudest(run.Platform());
        };
        tap(support::ChildAt(hud, "TopBar/SettingsButton"));
        run.Step(20);
        SceneObject& card = support::ChildAt(frame.CurrentWindow()->Owner(), "Card");
        auto state = [&](const char* row) {
            return support::ChildAt(card, std::string(row) + "/Toggle/State")
                .GetComponent<Text>()
                ->GetText();
        };
        if (start == 0) {
            EXPECT_EQ(state("MusicRow"), "On");
            EXPECT_EQ(state("SoundRow"), "On");
            EXPECT_GT(cue(), 0.01f) << "sound effects play";
            tap(support::ChildAt(card, "SoundRow/Toggle"));
            tap(support::ChildAt(card, "MusicRow/Toggle"));
            EXPECT_EQ(state("SoundRow"), "Off");
            EXPECT_EQ(state("MusicRow"), "Off");
            EXPECT_EQ(Velkor::Sound::SoundManager::GlobalSoundsVolume, 0);
            EXPECT_EQ(Velkor::Sound::SoundManager::GlobalMusicVolume, 0);
            EXPECT_EQ(cue(), 0) << "silent at once";
        } else {
            // The next start reads the stored choices.
            EXPECT_EQ(Preferences::GetFloat(UtilityGame::VolumeSoundFx, 1), 0);
            EXPECT_EQ(Preferences::GetFloat(UtilityGame::VolumeMusic, 1), 0);
            EXPECT_EQ(state("SoundRow"), "Off");
            EXPECT_EQ(state("MusicRow"), "Off");
            EXPECT_EQ(cue(), 0);
            tap(support::ChildAt(card, "SoundRow/Toggle"));
            EXPECT_EQ(state("SoundRow"), "On");
            EXPECT_GT(cue(), 0.01f) << "on again at once";
        }
    }
    std::filesystem::remove_all(settings.storageFolder);
}

// The hint is paid for with a rewarded video, as the skip is: reported as the "hint" button and
// as a rewarded impression from "hint", shown once the video is watched; free when ads are
// removed; and no video is offered for a board that can no longer be cleared.
TEST_F(MenusTest, TheHintIsBoughtWithAVideoFreeWithoutAdsAndRefusedFromADeadEnd) {
    StoreProgress(3, {});
    Boot();
    Capture();
    ASSERT_TRUE(Engine::StepUntil([] { return AdsManager::Instance()->HaveAds(); }, 5 * kSecond));
    auto hint = [&]() -> SceneObject& { return Child(Hud(), "ButtonBar/HintButton"); };
    SceneObject& undo = Child(Hud(), "ButtonBar/UndoButton");
    EXPECT_FALSE(undo.GetComponent<Button>()->interactable) << "nothing to undo yet";

    // The video, then the hint.
    Tap(hint());
    EXPECT_EQ(EventsWith("button_click", "hint"), 1);
    ASSERT_EQ(ads->RewardedShowRequests().size(), 1u);
    EXPECT_TRUE(hint().GetComponent<Button>()->Busy()) << "busy while the video plays";
    EXPECT_FALSE(Session().HintShown());
    ASSERT_TRUE(Engine::StepUntil([&] { return Session().HintShown(); }, 5 * kSecond));
    EXPECT_EQ(EventsWith("ads_impression", "hint"), 1);
    EXPECT_FALSE(hint().GetComponent<Button>()->Busy());
    run.Step();
    EXPECT_FALSE(hint().GetComponent<Button>()->interactable) << "one hint on show at a time";

    // Without ads the next hint comes at once, with no video.
    ASSERT_TRUE(Swipe(*puzzle::Hint(Model(), ModelState())));
    Manager().dataCreatePlayer.isRemoveAds = true;
    run.Step();
    EXPECT_FALSE(Child(hint(), "VideoBadge").ActiveSelf()) << "no video badge without ads";
    Tap(hint());
    EXPECT_TRUE(Session().HintShown());
    EXPECT_EQ(ads->RewardedShowRequests().size(), 1u);
    Manager().dataCreatePlayer.isRemoveAds = false;

    // From a board that cannot be cleared the hint says so and costs nothing: a harbour whose
    // one boat has no way out (the campaign's levels have no dead ends to sail into).
    puzzle::Layout stuck = puzzle::Layout::Empty(3, 3);
    stuck.boats.push_back({puzzle::Axis::Row, 1, 0, 1, {}});
    HarbourModel::RegisterScene("Stuck", puzzle::WriteLevel(stuck));
    SceneManager::LoadScene("Stuck");
    run.Step(3);
    Capture();
    EXPECT_FALSE(Session().Solvable());
    Tap(hint());
    EXPECT_EQ(EventsWith("button_click", "hint"), 3);
    EXPECT_EQ(ads->RewardedShowRequests().size(), 1u) << "no video for a dead end";
    EXPECT_FALSE(Session().HintShown());
    SceneObject& notice = Child(Hud(), "BoardArea/Toast");
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_EQ(TextAt(notice, "Label"), "No way out from here: undo or restart.");
    EXPECT_FALSE(hint().GetComponent<Button>()->Busy());
}

}  // namespace
