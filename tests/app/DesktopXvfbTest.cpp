// The desktop front-end under a virtual display (Xvfb): the window opens and shows the level, a
// mouse drag made through the window system (xdotool) arrives as one touch, the window's picture
// is what the screenshots show, a new window size arrives as a resize, and closing the window (the
// window manager's close request) quits through the quit hooks and leaves the run's input record,
// which replays to the same end. Skipped when Xvfb, xdotool or ImageMagick's import is not
// installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>

#include "AppTestSupport.h"
#include "app/InputRecord.h"
#include "render/Image.h"

using namespace apptest;
using engine::Vector2;

// Asks the window to close, as a window manager's close button does (X11Close.cpp).
bool RequestClose(const std::string& display, unsigned long window);

namespace {

constexpr engine::Color kWater{0.11f, 0.42f, 0.63f, 1};
constexpr engine::Color kRed{0.86f, 0.18f, 0.14f, 1};

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

bool Have(const char* tool) {
    return !Output(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

// How long any one step may take before the test gives up on it: generous, since a loaded
// machine (ctest -j8 beside the other suites) can be many times slower than an idle one.
constexpr std::chrono::seconds kDeadline{60};

// Asks `done` every 50 ms until it holds or `within` has passed; whether it held.
template <class Done>
bool WaitUntil(Done&& done, std::chrono::seconds within = kDeadline) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// An Xvfb server on a display of its own, stopped with this object. The server picks a free
// display number itself and reports it through a pipe (-displayfd), so tests that start servers
// at the same moment never share one; it counts as started once a client (xdotool) can talk to it.
// `failed` says why it did not start.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    std::string failed;
    VirtualDisplay() {
        int report[2];
        if (pipe(report) != 0) {
            failed = "no pipe for the display number";
            return;
        }
        std::vector<std::string> args{"Xvfb", "-displayfd",   "3",         "-screen",
                                      "0",    "1024x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        // The read end is closed before the write end becomes descriptor 3: pipe() may have
        // returned 3 for the read end, and closing it after the dup would close the dup.
        posix_spawn_file_actions_addclose(&files, report[0]);
        posix_spawn_file_actions_adddup2(&files, report[1], 3);
        if (report[1] != 3) posix_spawn_file_actions_addclose(&files, report[1]);
        if (posix_spawnp(&pid, "Xvfb", &files, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        close(report[1]);
        // The number arrives as one line once the server listens; end of file means it gave up.
        std::string number;
        char c = 0;
        while (pid > 0 && read(report[0], &c, 1) == 1 && c != '\n') number += c;
        close(report[0]);
        if (pid <= 0) {
            failed = "Xvfb could not be started";
            return;
        }
        if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
            failed = "Xvfb reported no display number ('" + number + "')";
            Stop();
            return;
        }
        const std::string display = ":" + number;
        if (!WaitUntil([&] {
                return !Output("DISPLAY=" + display + " xdotool getdisplaygeometry 2>/dev/null")
                            .empty();
            })) {
            failed = "display " + display + " took no client within " +
                     std::to_string(kDeadline.count()) + " s";
            Stop();
            return;
        }
        name = display;
    }
    void Stop() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~VirtualDisplay() {
        if (pid > 0) Stop();
    }
};

bool Exited(pid_t pid, int& code) {
    return WaitUntil([&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    });
}

// A game process under a virtual display and its window, found through the window system; the
// process is killed with this object if it still runs.
struct GameWindow {
    pid_t pid = -1;
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string xdo;  // the xdotool command line for this display

    ~GameWindow() {
        int status;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }

    // Starts the game and waits for its window; an empty string on success, else what failed.
    std::string Open(const VirtualDisplay& display, const std::vector<std::string>& args,
                     std::vector<std::string> env, const TempDir& dir) {
        env.push_back("DISPLAY=" + display.name);
        // A sanitizer build checks the window's code for memory errors, but not for the blocks
        // SDL's video and audio drivers keep until the process ends (they are unloaded by then,
        // so they cannot be told apart).
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        xdo = "DISPLAY=" + display.name + " timeout 20 xdotool ";
        pid = Spawn(args, env, dir);
        if (pid <= 0) return "the game did not start";
        // One start: a game that cannot open its window (it falls back to running headless, and
        // says so) is a fault of the window's path, not a reason to try again.
        std::string id, tried, failed;
        WaitUntil([&] {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != 0) {
                pid = -1;
                failed =
                    "the game ended before its window showed: " + ReadFile(dir.path / "stderr");
                return true;
            }
            const std::string said = ReadFile(dir.path / "stderr");
            if (said.find("running headless instead") != std::string::npos) {
                failed = "the game could not open its window: " + said +
                         " (the display then answered: " + Output(xdo + "getdisplaygeometry 2>&1") +
                         ")";
                return true;
            }
            tried = Output(xdo + "search --onlyvisible --name '^Harbour$' 2>&1");
            if (tried.empty() || !std::isdigit(static_cast<unsigned char>(tried[0]))) return false;
            id = tried.substr(0, tried.find('\n'));
            return true;
        });
        if (!failed.empty()) return failed;
        if (id.empty())
            return "no visible window within " + std::to_string(kDeadline.count()) + " s (" +
                   tried + "; hidden ones: " + Output(xdo + "search --name '^Harbour$' 2>&1") +
                   "); the game said: " + ReadFile(dir.path / "stderr");
        window = std::stoul(id);
        std::map<std::string, int> geometry;
        const std::string line =
            Output(xdo + "getwindowgeometry --shell " + std::to_string(window));
        std::size_t at = 0;
        while (at < line.size()) {
            std::size_t end = line.find('\n', at);
            std::string kv = line.substr(at, end - at);
            if (auto eq = kv.find('='); eq != std::string::npos)
                geometry[kv.substr(0, eq)] = std::atoi(kv.c_str() + eq + 1);
            at = end == std::string::npos ? line.size() : end + 1;
        }
        x = geometry["X"];
        y = geometry["Y"];
        width = geometry["WIDTH"];
        height = geometry["HEIGHT"];
        return width > 0 ? "" : "the window has no size";
    }

    // The window's picture, taken through the window system.
    render::Image Capture(const VirtualDisplay& display, const std::string& file) const {
        std::filesystem::remove(file);
        Output("import -display " + display.name + " -window " + std::to_string(window) + " " +
               file + " 2>/dev/null");
        return std::filesystem::exists(file) ? render::Image::ReadPng(file) : render::Image();
    }

    // Captures the window until `shows` holds for its picture (of the window's full size);
    // whether it did within the deadline. The last picture is left in `image`.
    template <class Shows>
    bool WaitForPicture(const VirtualDisplay& display, const std::string& file,
                        render::Image& image, Shows&& shows, int wantWidth = 0,
                        int wantHeight = 0) const {
        if (!wantWidth) wantWidth = width;
        if (!wantHeight) wantHeight = height;
        return WaitUntil([&] {
            image = Capture(display, file);
            return !image.Empty() && image.Width() == wantWidth && image.Height() == wantHeight &&
                   shows(image);
        });
    }

    // A press at a window point, a drag of `steps` moves by (dx, dy) each, and the release. The
    // pauses between the steps are the finger's pace, so the game sees a drag over several frames.
    void Drag(int px, int py, int dx, int dy, int steps = 5) const {
        std::string drag = xdo + "mousemove --sync " + std::to_string(x + px) + " " +
                           std::to_string(y + py) + " sleep 0.1 mousedown 1 sleep 0.1";
        for (int step = 1; step <= steps; ++step)
            drag += " mousemove --sync " + std::to_string(x + px + step * dx) + " " +
                    std::to_string(y + py + step * dy) + " sleep 0.05";
        drag += " mouseup 1";
        Output(drag);
    }
};

}  // namespace

TEST(DesktopUnderXvfb, PlaysAMouseSwipeAndLeavesItsInputRecordWhenTheWindowCloses) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    const std::string record = dir / "run.rec";
    GameWindow g;
    const std::string failed = g.Open(x, {"--data-dir", dir / "data", "--record", record},
                                      {"HARBOUR_CONTENT=" + kFixtureContent.string()}, dir);
    ASSERT_EQ(failed, "");
    const pid_t game = g.pid;
    const unsigned long window = g.window;
    const std::string& xdo = g.xdo;
    const int ww = g.width, wh = g.height;
    EXPECT_LT(ww, wh) << "a portrait window";

    // The red boat's centre in window points (y down): the camera shows 16 world units of height.
    const float ppu = wh / (2 * kOrthographicSize);
    const int bx = static_cast<int>(ww / 2 + kRedBoat.x * ppu);
    const int by = static_cast<int>(wh / 2 - kRedBoat.y * ppu);

    // The window's picture once the level is drawn.
    const std::string shot = dir / "window.png";
    render::Image image;
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image, [&](const render::Image& i) { return i.At(bx, by).Near(kRed, 6); }))
        << "the level never showed its red boat; the game said: " << ReadFile(dir.path / "stderr");
    EXPECT_TRUE(image.At(3, wh - 3).Near(kWater, 6));
    EXPECT_TRUE(image.At(ww - 3, wh / 2).Near(kWater, 6));

    // A drag from the boat upwards, through the window system's pointer.
    g.Drag(bx, by, 0, -20);

    // A new size reaches the game as a resize, in pixels: the window shows the level drawn anew
    // at that size.
    Output(xdo + "windowsize --sync " + std::to_string(window) + " 400 700");
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image, [](const render::Image& i) { return i.At(3, 697).Near(kWater, 6); }, 400,
        700))
        << "the window was not drawn at 400 x 700";

    ASSERT_TRUE(RequestClose(x.name, window));
    int code = -1;
    ASSERT_TRUE(Exited(game, code)) << "the window did not close";
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");

    // The record holds the drag as one touch, in pixels with y up, and ends with the quit.
    harbour::InputRecord rec = harbour::InputRecord::Load(record);
    using Type = engine::PlatformEvent::Type;
    std::vector<engine::PlatformEvent> pointer;
    for (const auto& e : rec.events)
        if (e.event.IsPointer()) pointer.push_back(e.event);
    ASSERT_GE(pointer.size(), 3u);
    EXPECT_EQ(pointer.front().type, Type::PointerDown);
    EXPECT_EQ(pointer.back().type, Type::PointerUp);
    for (std::size_t i = 1; i + 1 < pointer.size(); ++i)
        EXPECT_EQ(pointer[i].type, Type::PointerMove) << i;
    EXPECT_NEAR(pointer.front().position.x, bx, 1.5f);
    EXPECT_NEAR(pointer.front().position.y, wh - by, 1.5f);
    EXPECT_NEAR(pointer.back().position.y, wh - by + 100, 1.5f);
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().event.type, Type::Quit);
    EXPECT_EQ(rec.screen, (Vector2{static_cast<float>(ww), static_cast<float>(wh)}));
    bool resized = false;
    for (const auto& e : rec.events)
        resized = resized || (e.event.type == Type::Resize && e.event.pixels == Vector2{400, 700});
    EXPECT_TRUE(resized) << "no resize to 400x700 in the record";

    Ran replay = RunMain({"--replay", record});
    EXPECT_EQ(replay.code, 0) << replay.err;
}

// Level 1 played as a player plays it: the game's own boot and level, swipes made with the mouse
// through the window system, the win window's button pressed, and the window closed; the record
// is then saved at level 2. The window's own path (its events, its picture, its close) is the same
// in every language, so one language plays it here; the screens in the other scripts are drawn,
// with the same rasteriser and text measurement, by the screens' label tests.
class DesktopPlayThrough : public ::testing::TestWithParam<const char*> {};

TEST_P(DesktopPlayThrough, Level1ToTheWinWindowAndOnToLevel2) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    GameWindow g;
    ASSERT_EQ(g.Open(x, {"--data-dir", dir / "data", "--language", GetParam()}, {}, dir), "");

    // Level 1 seen from above: the camera shows 26 world units of height (its orthographic size is
    // 13), world -X up the screen and +Z to the right. Its shortest solution, as the level solver
    // finds it (the levels' tests keep it at two swipes): the yellow dinghy B down, then the red
    // ferry A right.
    const float ppu = g.height / 26.0f;
    auto at = [&](float worldX, float worldZ) {
        return std::pair<int, int>{static_cast<int>(g.width / 2 + worldZ * ppu),
                                   static_cast<int>(g.height / 2 + worldX * ppu)};
    };
    const engine::Color red{0.93f, 0.36f, 0.24f, 1}, yellow{0.98f, 0.80f, 0.20f, 1};
    const std::string shot = dir / "window.png";
    render::Image image;
    // The boot has handed over to the level once Boat A shows at its place.
    const int ax = at(0.0f, -2.0f).first, ay = at(0.0f, -2.0f).second;
    ASSERT_TRUE(g.WaitForPicture(x, shot, image,
                                 [&](const render::Image& i) { return i.At(ax, ay).Near(red, 8); }))
        << "level 1 never showed its boats; the game said: " << ReadFile(dir.path / "stderr");

    struct Swipe {
        float x, z;  // the boat's centre in the world
        int dx, dy;  // the drag's step in window points
        engine::Color boat;
    };
    for (Swipe s : {Swipe{0.0f, 3.0f, 0, 12, yellow}, Swipe{0.0f, -2.0f, 12, 0, red}}) {
        // Plain names, not a structured binding: the lambda below captures them.
        const int px = at(s.x, s.z).first, py = at(s.x, s.z).second;
        g.Drag(px, py, s.dx, s.dy);
        // The boat has left the harbour once its lane, from its place to the window's edge, shows
        // no boat of its colour: then it is out of the next boat's way. Waiting for that, not for
        // a fixed time, keeps a slow machine from swiping too early.
        const bool gone = g.WaitForPicture(x, shot, image, [&](const render::Image& i) {
            for (int lx = px, ly = py; lx >= 0 && ly >= 0 && lx < i.Width() && ly < i.Height();
                 lx += s.dx / 4, ly += s.dy / 4)
                if (i.At(lx, ly).Near(s.boat, 8)) return false;
            return true;
        });
        ASSERT_TRUE(gone) << "the boat at (" << s.x << ", " << s.z << ") did not leave";
    }

    // The win window: its card over the middle of the screen, with the next-level button.
    const int cx = g.width / 2, cy = static_cast<int>(g.height * 0.4f);
    const engine::Color card{0.97f, 0.97f, 0.94f, 1};
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image, [&](const render::Image& i) { return i.At(cx, cy).Near(card, 8); }))
        << "the win window did not open; the game said: " << ReadFile(dir.path / "stderr");
    Output(g.xdo + "mousemove --sync " + std::to_string(g.x + cx) + " " +
           std::to_string(g.y + static_cast<int>(g.height * 0.571f)) + " click 1");

    // The next level is saved at once: the record on disk moves to level 2.
    const std::filesystem::path prefsFile = dir.path / "data" / "prefs.json";
    auto savedAtLevel2 = [&] {
        return ReadFile(prefsFile).find("currentLevel\\\":2") != std::string::npos;
    };
    EXPECT_TRUE(WaitUntil(savedAtLevel2)) << ReadFile(prefsFile);

    ASSERT_TRUE(RequestClose(x.name, g.window));
    int code = -1;
    ASSERT_TRUE(Exited(g.pid, code)) << "the window did not close";
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");
    EXPECT_TRUE(savedAtLevel2()) << ReadFile(prefsFile);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopPlayThrough, ::testing::Values("en"),
                         [](const auto& info) { return std::string(info.param); });
