// The harbour command headless: screenshots of the fixture level checked by what they must show,
// the frame's picture, exit statuses and their messages, --reset.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Preferences.h"
#include "engine/RendererShapes.h"
#include "engine/SceneObject.h"
#include "engine/ui/UIBox.h"
#include "engine/ui/UIFrame.h"
#include "player/UtilityGame.h"
#include "render/Image.h"

using namespace apptest;
using engine::Color;
using engine::Vector2;

namespace {

// These must match the colours the fixture level gives its water and boats, because the screenshot
// test compares pixels with them.
constexpr Color kWater{0.11f, 0.42f, 0.63f, 1};
constexpr Color kRed{0.86f, 0.18f, 0.14f, 1};
constexpr Color kYellow{0.96f, 0.80f, 0.12f, 1};

// Where a ground point of the fixture level lands in a picture of `size` (the camera sits over
// the origin and keeps the width it had at start, which for a run that starts at this size is
// this size's).
Vector2 OnScreen(Vector2 ground, Vector2 size) {
    // Pixels per world unit. With 16 units of height, a picture of 540x1170 has 1170 / 16 =
    // 73.125, so ground point (1, 0) lands at about (343, 585). Y grows upwards here, which is why
    // the pixels are read with AtScreen.
    const float ppu = size.y / (2 * kOrthographicSize);
    return {size.x / 2 + ground.x * ppu, size.y / 2 + ground.y * ppu};
}

}  // namespace

// Runs the built program as a process of its own, so the argument list, the environment, the exit
// status and the written PNG are tested together.
TEST(HeadlessScreenshot, TheExecutableWritesWhatThePlayerSees) {
    TempDir dir;
    const std::string png = dir / "level1.png";
    Ran r = RunExecutable({"--headless", "--screenshot", png, "--size", "540x1170", "--frames",
                           "10", "--data-dir", dir / "data"},
                          {"HARBOUR_CONTENT=" + kFixtureContent.string()}, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("wrote " + png), std::string::npos) << r.out;
    // The word glyphs in the error output would mean that the run complained about its text.
    EXPECT_EQ(r.err.find("glyphs"), std::string::npos) << r.err;
    render::Image image = render::Image::ReadPng(png);
    ASSERT_EQ(image.Width(), 540);
    ASSERT_EQ(image.Height(), 1170);
    const Vector2 size{540, 1170};
    EXPECT_TRUE(image.AtScreen(OnScreen(kRedBoat, size)).Near(kRed));
    EXPECT_TRUE(image.AtScreen(OnScreen(kYellowBoat, size)).Near(kYellow));
    // Water away from the boats: the corners and between the boats.
    for (Vector2 p : {Vector2{5, 5}, Vector2{535, 5}, Vector2{535, 1000}, Vector2{400, 585}})
        EXPECT_TRUE(image.AtScreen(p).Near(kWater)) << p.x << "," << p.y;
}

// Runs the same job twice in this process and compares the end states and the bytes of the two PNG
// files. Both runs share one data folder, so whatever the first leaves there must not change the
// second.
TEST(HeadlessScreenshot, TheTitleShowsEveryGlyphAndTheRunIsTheSameEveryTime) {
    TempDir dir;
    harbour::HeadlessJob job;
    job.dataDir = dir.path / "data";
    job.contentRoot = kFixtureContent;
    job.screen = {360, 780};
    job.frames = 5;
    job.screenshot = dir / "a.png";
    harbour::HeadlessResult a = harbour::RunHeadless(job);
    EXPECT_EQ(a.scene, "Level1");
    EXPECT_EQ(a.frames, 5);
    EXPECT_EQ(a.stats.unknownGlyphs, 0);
    // Zero unknown glyphs would also be true of a picture without text, so these two lines make
    // sure that text was really drawn.
    EXPECT_GE(a.stats.textRuns, 1);
    EXPECT_GT(a.stats.glyphs, 0);
    job.screenshot = dir / "b.png";
    harbour::HeadlessResult b = harbour::RunHeadless(job);
    EXPECT_EQ(a.endState, b.endState);
    EXPECT_EQ(ReadFile(dir.path / "a.png"), ReadFile(dir.path / "b.png"));
}

// A picture that cannot go where it was asked to is a bad file (2), said before anything runs, so
// no run is wasted and the saved data is not touched.
TEST(HeadlessScreenshot, AScreenshotThatCannotBeWrittenIsABadFileNamedBeforeTheRun) {
    TempDir dir;
    Ran r = RunMain({"--headless", "--screenshot", dir / "no/such/folder/a.png", "--data-dir",
                     dir / "data", "--frames", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no/such/folder/a.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("there is no folder"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data")) << "the run started all the same";

    std::filesystem::create_directories(dir.path / "shot.png");
    Ran folder = RunMain({"--headless", "--screenshot", dir / "shot.png", "--data-dir",
                          dir / "data", "--frames", "1"});
    EXPECT_EQ(folder.code, 2);
    EXPECT_NE(folder.err.find("shot.png' is a folder"), std::string::npos) << folder.err;
}

// ---------------------------------------------------------------- the frame's picture

TEST(FramePicture, TheMainCameraGivesTheViewAndTheBackground) {
    // The scene is built in code on an empty run, so the item counts below are exact: one shape in
    // the world, then one box on the screen.
    engine::HeadlessRun run;
    engine::SceneObject& cam = engine::SceneObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 20, 0});
    // A quarter turn about the x axis points the camera straight down at the ground, where the
    // boat lies.
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.orthographicSize = 8;
    camera.backgroundColor = kWater;
    auto& boat = engine::SceneObject::Create("Boat").AddComponent<engine::RoundRectRenderer>();
    boat.fillColor = kRed;
    run.Step(2);
    const engine::DrawList& frame = run.Platform().LastFrame();
    EXPECT_EQ(frame.clear, kWater);
    EXPECT_EQ(frame.screenSize, run.Platform().ScreenSize());
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].fill, kRed);
    // The view is worked out again from the same camera and screen size, so the frame must carry
    // the camera's own mapping and not a default one.
    const engine::DrawView expected = camera.GetDrawView(run.Platform().ScreenSize());
    EXPECT_EQ(frame.view.origin, expected.origin);
    EXPECT_EQ(frame.view.axisX, expected.axisX);
    EXPECT_EQ(frame.view.axisZ, expected.axisZ);

    // The screen layer goes over the world: a box under a frame covers the whole screen.
    engine::SceneObject& ui = engine::SceneObject::Create("Canvas");
    ui.AddComponent<engine::UIFrame>();
    engine::SceneObject& card = engine::SceneObject::Create("Card");
    card.GetTransform().SetParent(&ui.GetTransform());
    card.AddComponent<engine::UIBox>().color = kYellow;
    run.Step();
    const engine::DrawList& withUi = run.Platform().LastFrame();
    // The order of the list matters: the world's item comes first and the screen's box after it,
    // so the box is drawn on top.
    ASSERT_EQ(withUi.items.size(), 2u);
    EXPECT_EQ(withUi.items[0].fill, kRed);
    EXPECT_EQ(withUi.items[1].space, engine::DrawSpace::Screen);
    EXPECT_EQ(withUi.items[1].fill, kYellow);
    // The frame is switched off before the camera, so its box cannot remain in the list and the
    // check for an empty one below speaks only of the world.
    ui.SetActive(false);

    // Without a camera the world is not seen: its items are left out, the frame is black.
    cam.SetActive(false);
    run.Step();
    EXPECT_TRUE(run.Platform().LastFrame().items.empty());
    // The clear colour must fall back to black and not keep the water colour of the last frame.
    EXPECT_EQ(run.Platform().LastFrame().clear, (Color{0, 0, 0, 1}));
}

// ---------------------------------------------------------------- exit statuses

struct ExitCase {
    // One command line, the status it must end with and a piece of the message it must print. The
    // name becomes the test's suffix, so it holds only letters and digits.
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string says;  // in the error output
};

class CommandExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(CommandExits, WithTheStatusAndAMessageThatNamesTheCause) {
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    // Each case gets a data folder of its own, so no case reads or writes the saves of the user
    // who runs the tests.
    args.insert(args.end(), {"--data-dir", dir / "data"});
    Ran r = RunMain(args);
    EXPECT_EQ(r.code, GetParam().code) << r.out << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// Cases print and are named by their name.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandExits,
    ::testing::Values(
        ExitCase{"UnknownFlag", {"--bogus"}, 2, "'--bogus'"},
        ExitCase{"UnknownLanguage", {"--headless", "--language", "xx"}, 2, "'xx'"},
        ExitCase{"MissingReplay", {"--replay", "/nonexistent/run.rec"}, 2, "/nonexistent/run.rec"},
        ExitCase{"NoSuchLevel", {"--headless", "--level", "5"}, 1, "'Level5'"},
        ExitCase{"AutoplayRecordsOneLevelOnly",
                 {"--headless", "--autoplay", "2", "--record", "two.rec"},
                 2,
                 "--autoplay 1"},
        ExitCase{"ScreenshotNotPng", {"--screenshot", "level.jpg"}, 2, "'level.jpg'"},
        ExitCase{"RecordIntoAMissingFolder",
                 {"--headless", "--record", "/nonexistent/a.rec"},
                 2,
                 "there is no folder '/nonexistent'"},
        ExitCase{"ReplayOfAFolder", {"--replay", "/tmp"}, 2, "/tmp: is a folder"},
        ExitCase{"AutoplayCountTooLarge", {"--autoplay", "99999999999"}, 2, "is too large"},
        ExitCase{"LevelTooLarge", {"--level", "99999999999"}, 2, "99999999999 is too large"},
        ExitCase{"AutoplayOfALevelWithoutABoard",
                 {"--headless", "--autoplay", "1"},
                 1,
                 "Scenes/Level1.json: no board"}),
    [](const auto& info) { return std::string(info.param.name); });

// Autoplay plays the game's levels through touches and saves the record; the data folder named
// is the one it saves in.
TEST(CommandExits, AutoplayPlaysTwoLevelsAndSavesTheRecord) {
    TempDir dir;
    ScopedEnv content("HARBOUR_CONTENT", HARBOUR_CONTENT_DIR);  // the game's own levels
    std::ostringstream out, err;
    std::istringstream in;
    Ran r;
    r.code =
        harbour::Main({"--headless", "--autoplay", "2", "--data-dir", dir / "data"}, out, err, in);
    r.out = out.str();
    r.err = err.str();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("level 1: 2 swipes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level 2: 4 swipes"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(dir.path / "data" / harbour::kSavedDataFile).find("currentLevel"),
              std::string::npos);
}

TEST(CommandExits, HelpAndVersionSucceed) {
    Ran help = RunMain({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--headless", "--screenshot", "--record", "--replay", "--reset",
                             "--yes", "--autoplay", "--language", "--data-dir", "--level"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    Ran version = RunMain({"--version"});
    EXPECT_EQ(version.code, 0);
    // A search from the end limited to position 0 can match only at the start, so this tests that
    // the output begins with the program's name.
    EXPECT_EQ(version.out.rfind("harbour ", 0), 0u) << version.out;
}

// No display named, or one that nobody serves: the run falls back to headless and says why,
// rather than playing in a window drawn only into memory, which nobody could see.
TEST(CommandExits, WithoutADisplayTheRunFallsBackToHeadlessAndSaysSo) {
    // The value given to DISPLAY and the reason the error output must then state.
    struct Case {
        const char* display;
        const char* why;
    };
    for (const Case& c : {Case{"", "DISPLAY and WAYLAND_DISPLAY are not set"},
                          Case{":9876", "DISPLAY is ':9876'"}}) {
        SCOPED_TRACE(c.display);
        // A socket of this name would mean that an X server may serve display 9876; the second
        // case would then prove nothing, so the test stops here.
        ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X9876"));
        TempDir dir;
        ScopedEnv display("DISPLAY", c.display);
        // Wayland and a forced SDL driver are both cleared, so that DISPLAY alone decides whether
        // a window can open.
        ScopedEnv wayland("WAYLAND_DISPLAY", "");
        ScopedEnv driver("SDL_VIDEODRIVER", "");
        // Headless is not asked for, so reaching it is the fallback's doing. The frame limit ends
        // the run by itself, and the count in the output shows that the game was still played.
        Ran r = RunMain({"--frames", "3", "--data-dir", dir / "data"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("played 3 frames of Level1"), std::string::npos) << r.out;
    }
}

// ---------------------------------------------------------------- --reset

namespace {

// A saved record at level 4 and a language setting, in `dir`.
void SaveRecord(const std::filesystem::path& dir) {
    engine::RunSettings s;
    s.storageFolder = dir;
    // The run lives only until this function returns, so it is over before the command under test
    // opens the same folder.
    engine::HeadlessRun run(s);
    engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured, R"({"currentLevel":4})");
    engine::Preferences::SetString(UtilityGame::LanguageSetting, "French");
    // ASSERT macros need a function that returns nothing, which is why this helper reports no
    // result to its caller.
    ASSERT_TRUE(engine::Preferences::Save());
}

// Looks for the key as plain text in the saved file, without starting a run that could itself
// change the data.
bool HasKey(const std::filesystem::path& dir, const char* key) {
    return ReadFile(dir / harbour::kSavedDataFile).find(key) != std::string::npos;
}

}  // namespace

// The three answers work on one saved record in turn. The yes has to come last, because it removes
// the record the other two must leave in place.
TEST(Reset, AsksFirstAndKeepsTheRecordUnlessTheAnswerIsYes) {
    TempDir dir;
    const auto data = dir.path / "data";
    SaveRecord(data);
    Ran no = RunMain({"--reset", "--data-dir", data.string()}, "n\n");
    EXPECT_EQ(no.code, 0);
    EXPECT_NE(no.out.find("Delete the saved record"), std::string::npos) << no.out;
    EXPECT_TRUE(HasKey(data, UtilityGame::DataCreatePlayerObscured));

    // Input that ends without an answer counts as a no, so a script that gives no input cannot
    // delete the record by accident.
    Ran empty = RunMain({"--reset", "--data-dir", data.string()}, "");
    EXPECT_TRUE(HasKey(data, UtilityGame::DataCreatePlayerObscured)) << empty.out;

    Ran yes = RunMain({"--reset", "--data-dir", data.string()}, "y\n");
    EXPECT_EQ(yes.code, 0) << yes.err;
    EXPECT_FALSE(HasKey(data, UtilityGame::DataCreatePlayerObscured));
    // Only the player's record goes; the language stored beside it by SaveRecord must survive.
    EXPECT_TRUE(HasKey(data, UtilityGame::LanguageSetting));  // settings stay
}

TEST(Reset, YesSkipsTheQuestion) {
    TempDir dir;
    const auto data = dir.path / "data";
    SaveRecord(data);
    Ran r = RunMain({"--reset", "--yes", "--data-dir", data.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The prompt's ending must not appear in the output: with --yes the question is not printed at
    // all, rather than printed and answered.
    EXPECT_EQ(r.out.find("[y/N]"), std::string::npos);
    EXPECT_FALSE(HasKey(data, UtilityGame::DataCreatePlayerObscured));
}

// Uses a level that cannot load to show which one was chosen: the error names Level4 while the
// record exists, and after the reset the same command plays Level1.
TEST(Reset, ASavedLevelIsTheOneThatLoads) {
    TempDir dir;
    const auto data = dir.path / "data";
    SaveRecord(data);  // level 4, which the fixture content lacks
    Ran r = RunMain({"--headless", "--frames", "1", "--data-dir", data.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("'Level4'"), std::string::npos) << r.err;
    // The result is not looked at here; the run that follows succeeds only if the record is gone.
    RunMain({"--reset", "--yes", "--data-dir", data.string()});
    r = RunMain({"--headless", "--frames", "1", "--data-dir", data.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Level1"), std::string::npos);
}
