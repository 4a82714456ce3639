#pragma once
// A run of the game as a player starts it: the boot scene from content, the persistent services
// from their assets, quick ad and analytics stand-ins, and level scenes "Level1".."Level6" that are
// builds of the test harbour with the screens' block (Prefabs/Screens/UIRoot) in them, the way a
// level scene includes it. RealLevels keeps the game's own level scenes instead.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/HeadlessTouches.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFrame.h"
#include "flow/GameManager.h"
#include "framework/RandNumber.h"
#include "player/UtilityGame.h"
#include "tests/support/SceneTree.h"
#include "tests/support/game/LevelScenes.h"
#include "tests/support/game/SavedRecord.h"
#include "tests/support/game/StandIns.h"

namespace screenstest {

struct RealLevels {};

class ScreensTest : public testing::Test {
  protected:
    ScreensTest() {
        RandNumber::rand().seed(1234);
        run.Platform().SetKeepAudio(false);
        support::RegisterLevelScenes(
            builds, support::Instantiating({"Scenes/TestHarbour", "Prefabs/Screens/UIRoot"}));
    }
    explicit ScreensTest(RealLevels) {
        RandNumber::rand().seed(1234);
        run.Platform().SetKeepAudio(false);
    }
    static sdk::AdMediationStandInSettings AdSettings() {
        sdk::AdMediationStandInSettings s = support::QuickAds();
        s.videoSeconds = 1.0;
        s.closedEarlySeconds = 0.5;
        s.interstitialSeconds = 0.5;
        return s;
    }

    // Loads the boot scene and steps until the first level frame has run (the level built and
    // started). Returns the frames that took.
    int Boot() {
        engine::SceneManager::LoadScene("Boot");
        run.Step();  // the boot scene is built
        int frames = 1;
        while (frames < 10 && !InLevel()) {
            run.Step();
            ++frames;
        }
        EXPECT_TRUE(InLevel()) << "no level after " << frames << " frames";
        run.Step();  // the level's first frame: its components start
        return frames + 1;
    }
    static bool InLevel() {
        return engine::SceneManager::ActiveScene().Name().rfind("Level", 0) == 0;
    }

    GameManager& Manager() { return *GameManager::Instance(); }
    std::string ActiveScene() const { return engine::SceneManager::ActiveScene().Name(); }
    engine::UIFrame& Frame() {
        auto frames = engine::UIFrame::ActiveFrames();
        if (frames.empty()) throw std::runtime_error("no UIFrame in " + ActiveScene());
        return *frames.back();
    }

    // Stores a record as an earlier run would have left it.
    static void StoreRecord(int level, std::int64_t created) {
        DataCreatePlayer record;
        record.currentLevel = level;
        record.createdTimestamp = created;
        UtilityGame::SaveUserData(record);
    }
    // The record in the store's file on disk, as the next start would read it.
    std::optional<DataCreatePlayer> StoredOnDisk() const {
        return support::StoredRecord(run.Storage());
    }

    // The object at a child path below a root ("Card/Button").
    static engine::SceneObject& Child(engine::SceneObject& root, std::string_view path) {
        return support::ChildAt(root, path);
    }
    // The centre of an object's rectangle on the run's screen.
    static engine::Vector2 CenterOf(const engine::SceneObject& o);
    // A tap at the centre of an object: down in one frame, up in the next; both frames run.
    void Tap(const engine::SceneObject& o);

    // The analytics events named `name` whose parameters include `value`.
    int EventsWith(const std::string& name, const std::string& value) const;

    engine::HeadlessRun run;
    support::StandIns standIns{AdSettings()};
    std::shared_ptr<sdk::AdMediationStandIn> ads = standIns.ads;
    std::shared_ptr<sdk::AnalyticsStandIn> analytics = standIns.analytics;
    std::map<std::string, int> builds;
    engine::LogCapture log;
};

}  // namespace screenstest
