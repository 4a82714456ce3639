// What the player sees when something fails, through the real boot, levels and screens: a save
// that fails shows the notice once and says when saving works again, with the old record kept
// meanwhile; a level that cannot be built opens the error window naming it, with a retry and the
// previous level, and the record stays; a win is on disk before the win window opens, so a kill
// there starts the next level.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>

#include "engine/Camera.h"
#include "engine/HeadlessTouches.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "flow/HUDPanelController.h"
#include "flow/LevelErrorWindow.h"
#include "flow/SaveNoticePanel.h"
#include "gameplay/BoatMovement.h"
#include "localization/Localization.h"
#include "tests/screens/ScreensFixture.h"

using namespace engine;
using screenstest::ScreensTest;
namespace fs = std::filesystem;

namespace {

constexpr int kSecond = 60;

std::string English(const char* key) {
    return Velkor::Localization::Localization::Current().Get("localize", key);
}

class FailureScreensTest : public ScreensTest {
  protected:
    SaveNoticePanel* Notice() { return SceneObject::FindObjectOfType<SaveNoticePanel>(true); }
    std::string NoticeText() {
        SaveNoticePanel* notice = Notice();
        if (!notice) return "<no notice>";
        SceneObject* shown = notice->Shown() == SaveNoticePanel::Message::Failed
                                 ? notice->failedMessage.Get()
                                 : notice->savedMessage.Get();
        return shown ? shown->GetComponent<Text>()->GetText() : "<none>";
    }
    // A save point the player makes: the game goes to the background and comes back.
    void PauseAndResume() {
        run.Platform().SchedulePause(run.Platform().Frame() + 1);
        run.Platform().ScheduleResume(run.Platform().Frame() + 2);
        run.Step(3);
    }
    int SaveErrors() { return log.Count(LogLevel::Error, "Preferences: "); }
    std::string FileText() {
        std::ifstream in(run.Storage() / "prefs.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A fault of the data folder that a running game meets, and its mending (which may come twice).
struct FolderFault {
    const char* name;
    std::function<void(const fs::path& folder)> apply;
    std::function<void(const fs::path& folder)> mend;
};

fs::path Aside(const fs::path& folder) {
    return folder.string() + ".aside";
}

const FolderFault kFolderFaults[] = {
    {"the folder replaced by a file",
     [](const fs::path& folder) {
         fs::rename(folder, Aside(folder));
         std::ofstream(folder) << "not a folder\n";
     },
     [](const fs::path& folder) {
         if (!fs::is_regular_file(folder)) return;  // mended already
         fs::remove(folder);
         fs::rename(Aside(folder), folder);
     }},
    {"a full disk (no file may grow)",
     [](const fs::path&) {
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit none{0, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &none);
     },
     [](const fs::path&) {
         rlimit any{RLIM_INFINITY, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &any);
         ::signal(SIGXFSZ, SIG_DFL);
     }},
};

}  // namespace

class FailingSave : public FailureScreensTest, public testing::WithParamInterface<FolderFault> {};

TEST_P(FailingSave, ShowsTheNoticeOnceKeepsTheOldRecordAndSaysWhenItSavesAgain) {
    const FolderFault& fault = GetParam();
    // Whatever happens below, the fault is mended when the test ends (a file-size limit left in
    // place would also stop the test's own output).
    struct Mended {
        const FolderFault& fault;
        fs::path folder;
        ~Mended() { fault.mend(folder); }
    } mended{fault, run.Storage()};
    {
        StoreRecord(3, 1700000000);
        Boot();
        ASSERT_EQ(ActiveScene(), "Level3");
        ASSERT_TRUE(Manager().SaveDataCreatePlayer());
        const std::string before = FileText();
        Manager().dataCreatePlayer.numberAds = 7;  // progress made after the last good save
        log.Clear();

        fault.apply(run.Storage());
        PauseAndResume();
        fault.mend(run.Storage());  // looked at, then broken again for the next save point
        EXPECT_EQ(FileText(), before) << "the old record stays";
        fault.apply(run.Storage());
        ASSERT_NE(Notice(), nullptr);
        EXPECT_EQ(Notice()->Shown(), SaveNoticePanel::Message::Failed);
        EXPECT_EQ(NoticeText(), English("save_failed"));
        EXPECT_TRUE(Manager().SaveFailing());
        EXPECT_EQ(SaveErrors(), 1);

        run.Step(7 * kSecond);
        EXPECT_EQ(Notice()->Shown(), SaveNoticePanel::Message::None) << "the notice goes";
        PauseAndResume();  // fails again: no second notice, no second line
        EXPECT_EQ(Notice()->Shown(), SaveNoticePanel::Message::None);
        EXPECT_EQ(SaveErrors(), 1);

        fault.mend(run.Storage());
        EXPECT_EQ(FileText(), before);
        PauseAndResume();
        EXPECT_EQ(Notice()->Shown(), SaveNoticePanel::Message::Saved);
        EXPECT_EQ(NoticeText(), English("save_restored"));
        EXPECT_FALSE(Manager().SaveFailing());
        auto disk = StoredOnDisk();
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->numberAds, 7) << "the save point after the mending saved the progress";
        EXPECT_EQ(log.Count(LogLevel::Info, "Preferences: saved"), 1);
        PauseAndResume();
        EXPECT_EQ(SaveErrors(), 1);
    }
}

namespace {
void PrintTo(const FolderFault& f, std::ostream* os) {
    *os << f.name;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Faults, FailingSave, testing::ValuesIn(kFolderFaults),
                         [](const testing::TestParamInfo<FolderFault>& info) {
                             return std::string(info.index == 0 ? "FolderReplacedByAFile"
                                                                : "FullDisk");
                         });

namespace {

// A level document whose last object names a prefab that is not there; the screens' block and the
// harbour before it are built first and must go again.
void BuildWithMissingBoat() {
    Prefab document("Scenes/Level3", Json::parse(R"({"objects": [
        {"id": 1, "prefab": "Scenes/TestHarbour"},
        {"id": 2, "prefab": "Prefabs/Screens/UIRoot"},
        {"id": 3, "name": "Boat E", "prefab": "Prefabs/Boats/NoSuchBoat"}]})"));
    document.Instantiate();
}

}  // namespace

TEST_F(FailureScreensTest, ALevelThatCannotBeBuiltOpensTheErrorWindowNamingItWithAWayBack) {
    SceneManager::RegisterScene("Level3", [this] {
        ++builds["Level3"];
        BuildWithMissingBoat();
    });
    StoreRecord(3, 1700000000);
    SceneManager::LoadScene("Boot");
    ASSERT_TRUE(Engine::StepUntil([&] { return builds["Level3"] == 1; }, 10));
    run.Step(30);  // past the window's opening fade

    const Scene* failed = SceneManager::GetSceneByName("Level3");
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->LoadFailure().find("NoSuchBoat"), std::string::npos) << failed->LoadFailure();
    for (SceneObject* o : SceneObject::AllObjects())
        EXPECT_NE(o->SceneHandle(), failed->Handle()) << o->Name() << " was left half-built";
    EXPECT_EQ(SceneObject::Find("UIHome"), nullptr);

    UIWindow* window = Frame().CurrentWindow();
    ASSERT_NE(window, nullptr);
    auto* error = window->GetComponent<LevelErrorWindow>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Level(), 3);
    EXPECT_EQ(error->levelLabel->GetText(), "Level 3");
    EXPECT_EQ(Child(window->Owner(), "Card/Title").GetComponent<Text>()->GetText(),
              English("level_error"));
    EXPECT_TRUE(error->previousButton->ActiveInHierarchy());
    EXPECT_EQ(Manager().FailedLevel(), 3);

    // Retry: the same level again, which fails again.
    Tap(Child(window->Owner(), "Card/RetryButton"));
    ASSERT_TRUE(Engine::StepUntil([&] { return builds["Level3"] == 2; }, 30));
    run.Step(30);
    ASSERT_NE(Frame().CurrentWindow(), nullptr);
    EXPECT_EQ(Frame().CurrentWindow()->GetComponent<LevelErrorWindow>(), error);

    // The previous level plays; the record keeps level 3 through a save point.
    Tap(Child(error->Owner(), "Card/PreviousButton"));
    ASSERT_TRUE(Engine::StepUntil([&] { return ActiveScene() == "Level2"; }, 30));
    run.Step(30);
    EXPECT_EQ(Manager().LevelInPlay(), 2);
    EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, 3);
    EXPECT_FALSE(Manager().FailedLevel());
    EXPECT_EQ(SceneObject::FindObjectOfType<HUDPanelController>()->textLevel->GetText(), "Level 2");
    EXPECT_FALSE(error->IsOpen());
    run.Platform().SchedulePause(run.Platform().Frame() + 1);
    run.Step(2);
    auto disk = StoredOnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentLevel, 3);

    // Its win leads back up to the record's level.
    Manager().NextLevel();
    ASSERT_TRUE(Engine::StepUntil([&] { return builds["Level3"] == 3; }, 10));
    EXPECT_EQ(Manager().LevelInPlay(), 3);
}

TEST_F(FailureScreensTest, AtLevel1TheErrorWindowOffersARetryAlone) {
    SceneManager::RegisterScene("Level1", [] { throw FormatException("Scenes/Level1.json: cut"); });
    Boot();
    run.Step(30);
    UIWindow* window = Frame().CurrentWindow();
    ASSERT_NE(window, nullptr);
    auto* error = window->GetComponent<LevelErrorWindow>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->levelLabel->GetText(), "Level 1");
    EXPECT_FALSE(error->previousButton->ActiveInHierarchy());
    error->PreviousLevel();  // no level below: nothing happens
    run.Step(30);
    EXPECT_TRUE(error->IsOpen());
    EXPECT_EQ(Manager().LevelInPlay(), 1);
}

// The win is on disk as the level completes: a process killed while the win window is up starts
// the next level at its next start.
TEST(WinSavedAtOnce, AKillAtTheWinWindowStartsTheNextLevel) {
    std::random_device rd;
    const fs::path folder =
        fs::temp_directory_path() / ("harbour-kill-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder);
    auto level = [](std::map<std::string, int>& builds) {
        support::RegisterLevelScenes(
            builds, support::Instantiating({"Scenes/TestHarbour", "Prefabs/Screens/UIRoot"}));
    };
    const pid_t child = ::fork();
    if (child == 0) {
        // The game is made after the fork, so the child owns all of its threads.
        HeadlessRun run(RunSettings{.storageFolder = folder});
        support::StandIns standIns;
        std::map<std::string, int> builds;
        level(builds);
        SceneManager::LoadScene("Boot");
        if (!Engine::StepUntil([] { return SceneManager::ActiveScene().Name() == "Level1"; }, 10))
            ::_exit(2);
        run.Step(2);
        GameManager::Instance()->countComplete = 2;  // the last of level 1's three
        SceneObject* boat = SceneObject::Find("Boat A");
        if (!boat) ::_exit(3);
        Ref<BoatMovement> ref(*boat->GetComponent<BoatMovement>());
        const Vector3 from = Camera::Main()->WorldToViewportPoint(boat->GetTransform().Position());
        HeadlessTouches::SwipeViewport(HeadlessTouches::NextFrame(), {from.x, from.y},
                                       {from.x + 0.2f, from.y}, 3);
        if (!Engine::StepUntil([&] { return !ref; }, 600)) ::_exit(4);
        auto windowOpen = [] {
            auto frames = UIFrame::ActiveFrames();
            return !frames.empty() && frames.back()->CurrentWindow() != nullptr;
        };
        if (!Engine::StepUntil(windowOpen, 2 * 60)) ::_exit(5);
        ::kill(::getpid(), SIGKILL);  // no quit hook, no save of its own
        ::_exit(6);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped before the win window (exit " << WEXITSTATUS(status) << ")";
    {
        HeadlessRun run(RunSettings{.storageFolder = folder});
        support::StandIns standIns;
        std::map<std::string, int> builds;
        level(builds);
        SceneManager::LoadScene("Boot");
        EXPECT_TRUE(
            Engine::StepUntil([] { return SceneManager::ActiveScene().Name() == "Level2"; }, 10))
            << "the next start loads " << SceneManager::ActiveScene().Name();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
