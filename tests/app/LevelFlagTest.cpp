// --level N on the game's own content: the run starts through the boot scene as a player who had
// reached level N would, so the boot's services are up, the HUD names level N, a win saves level
// N+1, and a record of such a run plays back to its end.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "app/InputRecord.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UIScreen.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "player/UtilityGame.h"

using namespace apptest;

namespace {

// A record saved at `level` in `dir`, as an earlier run would have left it.
void SaveRecordAt(const std::filesystem::path& dir, int level) {
    engine::RunSettings s;
    s.storageFolder = dir;
    engine::HeadlessRun run(s);
    engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured,
                                   R"({"currentLevel":)" + std::to_string(level) + "}");
    ASSERT_TRUE(engine::Preferences::Save());
}

int SavedLevelIn(const std::filesystem::path& dir) {
    engine::RunSettings s;
    s.storageFolder = dir;
    engine::HeadlessRun run(s);
    return harbour::SavedLevel();
}

bool Shows(const engine::DrawList& frame, const std::string& text) {
    for (const engine::DrawItem& item : frame.items)
        if (item.shape == engine::DrawShape::Text && item.text == text) return true;
    return false;
}

std::string ActiveScene() {
    return engine::SceneManager::ActiveScene().Name();
}

bool BoardIsStill() {
    if (LevelManager::IsNull()) return false;
    for (const auto& ref : LevelManager::Instance()->boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

harbour::HeadlessJob GameJob(const TempDir& dir, int level) {
    harbour::HeadlessJob job;
    job.dataDir = dir.path / "data";
    job.contentRoot = HARBOUR_CONTENT_DIR;
    job.level = level;
    job.screen = {540, 1170};
    return job;
}

}  // namespace

TEST(LevelFlag, StartsThroughTheBootWithTheLevelInTheHud) {
    TempDir dir;
    SaveRecordAt(dir.path / "data", 5);  // the flag, not the saved level, decides
    harbour::HeadlessJob job = GameJob(dir, 3);
    std::string scene;
    bool labelled = false, servicesUp = false;
    int recordLevel = 0;
    job.drive = [&](harbour::AppHeadlessPlatform& p) {
        scene = ActiveScene();
        if (scene != "Level3" || !Shows(p.LastFrame(), "Level 3")) return p.Frame() < 120;
        labelled = true;
        const GameManager* manager = engine::SceneObject::FindObjectOfType<GameManager>();
        servicesUp = manager && !manager->systemLanguages.empty();  // the boot's first step
        recordLevel = manager ? manager->dataCreatePlayer.currentLevel : 0;
        return false;
    };
    const harbour::HeadlessResult r = harbour::RunHeadless(job);
    EXPECT_EQ(r.scene, "Boot");
    EXPECT_EQ(scene, "Level3");
    EXPECT_TRUE(labelled) << "no \"Level 3\" on the screen after " << r.frames << " frames";
    EXPECT_TRUE(servicesUp);
    EXPECT_EQ(recordLevel, 3);
    // The run's record is at the level played, as a player's who had reached it.
    EXPECT_EQ(SavedLevelIn(dir.path / "data"), 3);
}

TEST(LevelFlag, AWinFromTheLevelAskedForSavesTheNextOne) {
    auto solver = harbour::MakeSolver();
    ASSERT_TRUE(solver);
    const auto swipes = solver->Solve("Level3");
    ASSERT_TRUE(swipes && !swipes->empty());

    TempDir dir;
    SaveRecordAt(dir.path / "data", 1);
    harbour::HeadlessJob job = GameJob(dir, 3);
    std::size_t next = 0;
    int waitUntil = 0, arrived = 0;
    bool tapped = false, reached = false;
    std::string failure;
    job.drive = [&](harbour::AppHeadlessPlatform& p) {
        if (p.Frame() > 60 * 90) {
            failure = "level 3 was not won and left in 90 s; at " + ActiveScene();
            return false;
        }
        if (p.Frame() < waitUntil) return true;
        if (ActiveScene() == "Level4") {
            if (!arrived) arrived = p.Frame();
            reached = Shows(p.LastFrame(), "Level 4");
            return !reached && p.Frame() < arrived + 60;
        }
        if (ActiveScene() != "Level3" || !BoardIsStill()) return true;
        // The player's swipes, each once the board is still again...
        if (next < swipes->size()) {
            waitUntil = harbour::ScheduleSwipes(p, {(*swipes)[next++]}, p.Frame() + 1, 0) + 1;
            return true;
        }
        // ...then the win window's button, once the window is fully open.
        const auto frames = engine::UIFrame::ActiveFrames();
        engine::UIWindow* win = frames.empty() ? nullptr : frames.back()->CurrentWindow();
        if (tapped || !win || win->State() != engine::WindowState::Open) return true;
        engine::SceneObject* button = nullptr;
        for (engine::Transform* card : win->GetTransform().Children())
            if (card->Owner().Name() == "Card")
                for (engine::Transform* c : card->Children())
                    if (c->Owner().Name() == "Button") button = &c->Owner();
        if (!button) {
            failure = "the win window has no Card/Button";
            return false;
        }
        const auto rect = engine::LayoutRectOf(*button, engine::ScreenGeometry::Current());
        if (!rect) {
            failure = "the win window's button is under no frame";
            return false;
        }
        p.Tap(p.Frame() + 1, rect->Center());
        tapped = true;
        waitUntil = p.Frame() + 3;
        return true;
    };
    harbour::RunHeadless(job);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(next, swipes->size());
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(reached) << "level 4 did not come with its label";
    EXPECT_EQ(SavedLevelIn(dir.path / "data"), 4);
}

// The command itself: autoplay from level 3 records the run, the record keeps the level, and
// playing it back through the boot ends where the recorded run ended.
TEST(LevelFlag, ARecordOfARunFromTheLevelAskedForReplaysToItsEnd) {
    TempDir dir;
    ScopedEnv content("HARBOUR_CONTENT", HARBOUR_CONTENT_DIR);
    auto run = [](const std::vector<std::string>& args) {
        std::ostringstream out, err;
        std::istringstream in;
        Ran r;
        r.code = harbour::Main(args, out, err, in);
        r.out = out.str();
        r.err = err.str();
        return r;
    };
    const std::string rec = dir / "level3.rec";
    Ran played = run({"--headless", "--autoplay", "1", "--level", "3", "--record", rec,
                      "--data-dir", dir / "data"});
    ASSERT_EQ(played.code, 0) << played.out << played.err;
    EXPECT_NE(played.out.find("level 3: 6 swipes"), std::string::npos) << played.out;
    EXPECT_EQ(harbour::InputRecord::Load(rec).level, 3);

    Ran replay = run({"--replay", rec});
    EXPECT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("of Boot to the recorded end state"), std::string::npos)
        << replay.out;
}

// A headless run without --data-dir (a screenshot, a run of frames) sees the player's saved
// record but leaves it as it was, --level or not; given --data-dir, it saves there.
TEST(LevelFlag, AHeadlessRunLeavesThePlayersSavedRecordAsItWas) {
    TempDir dir;
    const std::filesystem::path saved = dir.path / "xdg" / "harbour";
    SaveRecordAt(saved, 5);
    const std::string before = ReadFile(saved / harbour::kSavedDataFile);
    const std::vector<std::string> env{"XDG_DATA_HOME=" + (dir.path / "xdg").string(),
                                       std::string("HARBOUR_CONTENT=") + HARBOUR_CONTENT_DIR};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--level", "2", "--frames", "60"},
          {"--screenshot", dir / "shot.png", "--level", "3", "--size", "270x585"},
          {"--headless", "--frames", "60"}}) {
        SCOPED_TRACE(args[1]);
        Ran r = RunExecutable(args, env, dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadFile(saved / harbour::kSavedDataFile), before);
        // The status line names the level the picture shows, not the boot it started from.
        if (args[0] == "--screenshot") {
            EXPECT_NE(r.out.find(", Level3, "), std::string::npos) << r.out;
        }
    }
    EXPECT_EQ(SavedLevelIn(saved), 5);
    Ran own = RunExecutable(
        {"--headless", "--level", "2", "--frames", "60", "--data-dir", saved.string()}, env, dir);
    EXPECT_EQ(own.code, 0) << own.err;
    EXPECT_EQ(SavedLevelIn(saved), 2);
}
