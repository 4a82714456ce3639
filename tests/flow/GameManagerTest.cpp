// The game manager through a real run: its asset, the level scenes it loads, the record it saves
// (read back from the store's file on disk), the level table it completes levels by, and the
// services it calls.
#include <gtest/gtest.h>

#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsPlayerRecord.h"
#include "analytics/BaseTracking.h"
#include "analytics/BrenmoorEventName.h"
#include "analytics/BrenmoorParamNames.h"
#include "data/LoadResourcesController.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "flow/LogViewerOverlay.h"
#include "framework/EventDispatcher.h"
#include "player/ResourcesUtil.h"
#include "tests/flow/FlowFixture.h"

using namespace engine;
using flowtest::FlowTest;
using Velkor::Localization::Language;

namespace {

// Reads the count from the level table, so the tests follow the asset instead of repeating its
// numbers. The first row for the level wins; -1 means that there is no row.
int RequirementOf(int level) {
    auto table = LoadResourcesController::Instance()->LoadLevelData();
    for (const auto& e : table->levelElements)
        if (e.level == level) return e.numberRequire;
    return -1;
}

}  // namespace

TEST_F(FlowTest, TheAssetMakesOnePersistentManagerWithAnInactiveLogViewer) {
    GameManager& gm = Manager();
    EXPECT_EQ(gm.Owner().Name(), "(singleton) GameManager");
    EXPECT_TRUE(gm.Owner().SurvivesSceneLoads());
    ASSERT_TRUE(gm.reporter);
    // The viewer must be found through its object even while that object is inactive, because
    // SetCheat activates it later.
    EXPECT_FALSE(gm.reporter->ActiveSelf());
    EXPECT_NE(gm.reporter->GetComponent<LogViewerOverlay>(), nullptr);
    EXPECT_EQ(GameManager::Instance(), &gm);
}

TEST_F(FlowTest, InitOffersTheTwelveLanguagesInOrder) {
    GameManager& gm = Manager();
    gm.Init();
    const std::vector<std::tuple<std::string, std::string, SystemLanguage>> expected = {
        {"en", "English", SystemLanguage::English},
        {"fr", "Français", SystemLanguage::French},
        {"ja", "日本語", SystemLanguage::Japanese},
        {"ko", "한국어", SystemLanguage::Korean},
        {"zhcn", "简体中文", SystemLanguage::ChineseSimplified},
        {"zhtw", "繁體中文", SystemLanguage::ChineseTraditional},
        {"ru", "Русский", SystemLanguage::Russian},
        {"pt", "Português", SystemLanguage::Portuguese},
        {"id", "Indonesia", SystemLanguage::Indonesian},
        {"sp", "Español", SystemLanguage::Spanish},
        {"vi", "Tiếng Việt", SystemLanguage::Vietnamese},
        {"th", "ไทย", SystemLanguage::Thai},
    };
    // Stops the test on a wrong size, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(gm.systemLanguages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm.systemLanguages[i].prefix, std::get<0>(expected[i]));
        EXPECT_EQ(gm.systemLanguages[i].name, std::get<1>(expected[i]));
        EXPECT_EQ(gm.systemLanguages[i].systemLanguage, std::get<2>(expected[i]));
    }
    // Pins the enumerator's number, which a change to the order of the enumeration could shift
    // without a compile error.
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
    gm.Init();  // a new list, not a longer one
    EXPECT_EQ(gm.systemLanguages.size(), 12u);
}

TEST_F(FlowTest, LoadPlayerCreatedTakesTheStoredRecordAndBindsTheLedgerToIt) {
    DataCreatePlayer stored;
    stored.currentLevel = 4;
    stored.inventoryNew.resources.push_back(ItemResources(TypeResources::Resources, 0, 7));
    // Stored before LoadPlayerCreated, which has to replace the manager's record with what it
    // finds in the store.
    UtilityGame::SaveUserData(stored);

    GameManager& gm = Manager();
    gm.LoadPlayerCreated();
    EXPECT_EQ(gm.dataCreatePlayer.currentLevel, 4);
    ResourcesUtil* ledger = ResourcesUtil::Instance();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->GetResourceGold(), 7);
    // The ledger works on the record's own list and not on a copy: 7 held plus 5 added must show
    // as 12 in the manager's record, still in one entry.
    ledger->AddResource(TypeResources::Resources, 0, 5, false);
    ASSERT_EQ(gm.dataCreatePlayer.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(gm.dataCreatePlayer.inventoryNew.resources[0].value, 12);
    // The ads manager counts ads in the same record.
    EXPECT_EQ(AdsPlayerRecord::Get(), &gm.dataCreatePlayer);
}

TEST_F(FlowTest, SaveDataCreatePlayerWritesTheRecordToDisk) {
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 5;
    gm.dataCreatePlayer.numberAds = 9;
    // Changing the fields of the live record writes nothing by itself; the file appears with the
    // explicit save.
    EXPECT_FALSE(StoredOnDisk());
    gm.SaveDataCreatePlayer();
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    // Compares the whole record after its way through JSON, so a field that is part of the
    // comparison but is lost in writing or reading fails here.
    EXPECT_EQ(*disk, gm.dataCreatePlayer);
}

TEST_F(FlowTest, LoadCurrentLevelLoadsLevelSceneInTheNextFrameAndResetsTheCount) {
    RegisterLevelScenes();
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 3;
    // Starts from a count other than 0 so that the reset can be seen.
    gm.countComplete = 2;
    gm.LoadCurrentLevel();
    EXPECT_EQ(gm.countComplete, 0);
    // The call only asks for the load. The scene is built in the next frame, while the count is
    // already reset when the call returns.
    EXPECT_EQ(builds["Level3"], 0);
    run.Step();
    EXPECT_EQ(ActiveScene(), "Level3");
    EXPECT_NE(SceneObject::Find("Level3 marker"), nullptr);
    EXPECT_EQ(GameManager::Instance(), &gm);  // persistent services stay
}

TEST_F(FlowTest, NextLevelRaisesTheLevelUpToTheLastSavesAndLoadsIt) {
    struct Case {
        int from;
        int to;
    };
    // An ordinary step, the step onto the last level, and the last level itself, where the number
    // stays at 6 but the scene is still loaded again.
    const Case cases[] = {{1, 2}, {5, 6}, {6, 6}};
    RegisterLevelScenes();
    GameManager& gm = Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gm.dataCreatePlayer.currentLevel = c.from;
        gm.LoadCurrentLevel();
        run.Step();
        ASSERT_EQ(ActiveScene(), GameManager::LevelSceneName(c.from));
        // Taken after the starting level has loaded. In the 6 to 6 case both names are the same
        // scene, so only a rise of one from this point proves that NextLevel rebuilt it.
        const int buildsBefore = builds[GameManager::LevelSceneName(c.to)];
        gm.countComplete = 4;
        gm.NextLevel();
        EXPECT_EQ(gm.dataCreatePlayer.currentLevel, c.to);
        EXPECT_EQ(gm.countComplete, 0);
        // Read before the next frame: the save happens inside NextLevel and does not wait for the
        // scene.
        auto disk = StoredOnDisk();
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->currentLevel, c.to);
        run.Step();
        EXPECT_EQ(ActiveScene(), GameManager::LevelSceneName(c.to));
        EXPECT_EQ(builds[GameManager::LevelSceneName(c.to)], buildsBefore + 1);
        // The new scene replaces the old one instead of being added beside it.
        EXPECT_EQ(SceneManager::LoadedScenes().size(), 1u);
    }
}

TEST_F(FlowTest, RestartLevelReloadsTheSameLevelWithoutSaving) {
    RegisterLevelScenes();
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 2;
    gm.LoadCurrentLevel();
    run.Step();
    gm.countComplete = 3;
    gm.dataCreatePlayer.numberAds = 11;  // a change that only a save would write
    gm.RestartLevel();
    EXPECT_EQ(gm.countComplete, 0);
    run.Step();
    EXPECT_EQ(ActiveScene(), "Level2");
    // One build from LoadCurrentLevel and one from the restart: naming the scene that is already
    // active still rebuilds it.
    EXPECT_EQ(builds["Level2"], 2);
    EXPECT_FALSE(StoredOnDisk());
}

TEST_F(FlowTest, CheckCompleteLevelAnnouncesAtTheRequirementAndAgainForEveryLaterExit) {
    GameManager& gm = Manager();
    BaseTracking::Instance()->Init();
    ASSERT_TRUE(analytics->WaitForChecks());
    AdsManager::Instance();
    // Tracking and ads are brought up and given a frame before the load requests are counted
    // below, so requests made while starting do not blur the comparison.
    run.Step();
    gm.dataCreatePlayer.currentLevel = 3;
    const int required = RequirementOf(3);
    // With a requirement of 1 the loop of early exits below would not run, and the silence before
    // completion would go untested.
    ASSERT_GT(required, 1);

    int posted = 0;
    EventDispatcher::Instance()->RegisterListener(EventID::LevelComplete,
                                                  [&](Component* sender, const std::any& param) {
                                                      EXPECT_EQ(sender, &gm);
                                                      EXPECT_FALSE(param.has_value());
                                                      ++posted;
                                                  });
    const int loadsBefore = ads->InterstitialLoadRequests();
    // Collects the win value of each stage end event in the order sent. A stage end without that
    // parameter adds nothing, so the list's size also shows that the parameter was there.
    auto stageEnds = [&] {
        std::vector<sdk::AnalyticsParameter::Value> wins;
        for (const auto& e : analytics->Events())
            if (e.name == BrenmoorEventName::STAGE_END)
                for (const auto& p : e.params)
                    if (p.name == BrenmoorParamNames::WIN) wins.push_back(p.value);
        return wins;
    };

    // Runs up to one short of the requirement, checking after each exit as the game would; no
    // event, ad request or stage end may come from these.
    for (int exit = 1; exit < required; ++exit) {
        ++gm.countComplete;
        gm.CheckCompleteLevel();
    }
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ads->InterstitialLoadRequests(), loadsBefore);
    EXPECT_TRUE(stageEnds().empty());

    // The exit that reaches the requirement does three things at once: it posts the event, asks
    // for one interstitial and sends one stage end, whose win value is the text "3" and not a
    // number.
    ++gm.countComplete;
    gm.CheckCompleteLevel();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ads->InterstitialLoadRequests(), loadsBefore + 1);
    EXPECT_EQ(stageEnds(), (std::vector<sdk::AnalyticsParameter::Value>{std::string("3")}));

    // The check holds at or above the requirement and completing does not reset the count, so
    // required + 1 announces again. Listeners must cope with more than one event per level.
    ++gm.countComplete;
    gm.CheckCompleteLevel();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(stageEnds().size(), 2u);
}

TEST_F(FlowTest, ALevelWithoutATableRowCompletesWhenNoBoardHoldsABoat) {
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 9;  // no row in the table
    ASSERT_EQ(RequirementOf(9), -1);
    int posted = 0;
    EventDispatcher::Instance()->RegisterListener(EventID::LevelComplete,
                                                  [&](Component*, const std::any&) { ++posted; });
    // Capturing starts before the first check, because the missing row is reported once although
    // the level is checked twice. This test creates no board, so nothing holds a boat and both
    // checks complete.
    LogCapture log;
    ++gm.countComplete;
    gm.CheckCompleteLevel();
    gm.CheckCompleteLevel();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "no row for level 9"), 1);
}

TEST_F(FlowTest, PausingSavesAndResumingDoesNot) {
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 4;
    Engine::SendApplicationPause(false);
    EXPECT_FALSE(StoredOnDisk());
    Engine::SendApplicationPause(true);
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 4);
    // This change stays in memory: resuming must leave the 4 from the pause on disk.
    gm.dataCreatePlayer.currentLevel = 5;
    Engine::SendApplicationPause(false);
    EXPECT_EQ(StoredOnDisk()->currentLevel, 4);
}

TEST_F(FlowTest, QuittingSavesTheRecord) {
    GameManager& gm = Manager();
    gm.dataCreatePlayer.currentLevel = 6;
    gm.dataCreatePlayer.interstitialAds = 3;
    // Stop must have written the record by the time it returns. The expected values below are
    // literals, so gm is not touched after the run has ended.
    Engine::Stop();
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 6);
    EXPECT_EQ(disk->interstitialAds, 3);
}

TEST_F(FlowTest, SetCheatShowsTheLogViewerWhichThenKeepsLogLines) {
    GameManager& gm = Manager();
    auto* viewer = gm.reporter->GetComponent<LogViewerOverlay>();
    ASSERT_NE(viewer, nullptr);
    // The viewer does not collect while its object is inactive, and lines logged before the cheat
    // are not filled in later.
    Logger::Warning("before the cheat");
    EXPECT_EQ(viewer->LineCount(), 0u);
    gm.SetCheat();
    EXPECT_TRUE(gm.isTest);
    EXPECT_TRUE(gm.reporter->ActiveInHierarchy());
    Logger::Warning("after the cheat");
    ASSERT_EQ(viewer->LineCount(), 1u);
    EXPECT_EQ(viewer->Lines()[0].message, "after the cheat");
    // Lowering the limit takes effect as further lines arrive: the oldest are dropped, and of the
    // five logged here the newest ends up at index 1.
    viewer->maxLines = 2;
    for (int i = 0; i < 5; ++i) Logger::Info("line " + std::to_string(i));
    ASSERT_EQ(viewer->LineCount(), 2u);
    EXPECT_EQ(viewer->Lines()[1].message, "line 4");
}

TEST_F(FlowTest, LoadSceneLoadsTheNamedSceneThroughARoutineThatEndsWhenItIsDone) {
    int built = 0;
    // The builders add 1 and 10, so the total tells which of them ran: 1 after Gameplay, 11 once
    // MainMenu has followed.
    SceneManager::RegisterScene("Gameplay", [&] { ++built; });
    SceneManager::RegisterScene("MainMenu", [&] { built += 10; });
    GameManager& gm = Manager();
    gm.LoadScene(TypeScene::Gameplay);
    run.Step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(ActiveScene(), "Gameplay");
    gm.LoadScene(TypeScene::MainMenu);
    run.Step();
    EXPECT_EQ(built, 11);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // For this value nothing is loaded and the active scene stays. Two frames are run so that a
    // load put off to a later frame would still show.
    gm.LoadScene(static_cast<TypeScene>(7));
    run.Step(2);
    EXPECT_EQ(built, 11);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}
