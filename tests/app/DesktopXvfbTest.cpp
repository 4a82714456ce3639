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

// An Xvfb server on a display of its own, stopped with this object. The display number is picked
// away from the low numbers a desktop or another test's server takes, and the server counts as
// started once a client (xdotool) can talk to it.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay() {
        const int first = 200 + static_cast<int>(getpid() % 500);
        for (int n = first; n < first + 20 && name.empty(); ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string display = ":" + std::to_string(n);
            std::vector<std::string> args{"Xvfb",         display,     "-screen", "0",
                                          "1024x1024x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
            if (posix_spawnp(&pid, "Xvfb", &files, nullptr, argv.data(), environ) != 0) pid = -1;
            posix_spawn_file_actions_destroy(&files);
            if (pid <= 0) return;
            for (int attempt = 0; attempt < 100; ++attempt) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {  // the number was taken after all
                    pid = -1;
                    break;
                }
                if (!Output("DISPLAY=" + display + " xdotool getdisplaygeometry 2>/dev/null")
                         .empty()) {
                    name = display;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (name.empty() && pid > 0) Stop();
        }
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

bool Exited(pid_t pid, int& code, std::chrono::seconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(DesktopUnderXvfb, PlaysAMouseSwipeAndLeavesItsInputRecordWhenTheWindowCloses) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_FALSE(x.name.empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string record = dir / "run.rec";
    pid_t game = Spawn({"--data-dir", dir / "data", "--record", record},
                       {"DISPLAY=" + x.name, "HARBOUR_CONTENT=" + kFixtureContent.string(),
                        // A sanitizer build checks the window's code for memory errors, but not
                        // for the blocks SDL's video and audio drivers keep until the process
                        // ends (they are unloaded by then, so they cannot be told apart).
                        "ASAN_OPTIONS=detect_leaks=0"},
                       dir);
    ASSERT_GT(game, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            int status;
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
    } reaper{game};

    const std::string xdo = "DISPLAY=" + x.name + " timeout 20 xdotool ";
    std::string id, tried;
    for (int attempt = 0; attempt < 200 && id.empty(); ++attempt) {
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, WNOHANG), 0)
            << "the game ended before its window showed: " << ReadFile(dir.path / "stderr");
        tried = Output(xdo + "search --onlyvisible --name '^Harbour$' 2>&1");
        if (!tried.empty() && std::isdigit(static_cast<unsigned char>(tried[0])))
            id = tried.substr(0, tried.find('\n'));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(id.empty()) << "no window (" << tried
                             << "); the game said: " << ReadFile(dir.path / "stderr");
    const unsigned long window = std::stoul(id);
    std::map<std::string, int> geometry;
    for (std::string line : {Output(xdo + "getwindowgeometry --shell " + std::to_string(window))}) {
        std::size_t at = 0;
        while (at < line.size()) {
            std::size_t end = line.find('\n', at);
            std::string kv = line.substr(at, end - at);
            if (auto eq = kv.find('='); eq != std::string::npos)
                geometry[kv.substr(0, eq)] = std::atoi(kv.c_str() + eq + 1);
            at = end == std::string::npos ? line.size() : end + 1;
        }
    }
    const int wx = geometry["X"], wy = geometry["Y"], ww = geometry["WIDTH"],
              wh = geometry["HEIGHT"];
    ASSERT_GT(ww, 0);
    EXPECT_LT(ww, wh) << "a portrait window";

    // The red boat's centre in window points (y down): the camera shows 16 world units of height.
    const float ppu = wh / (2 * kOrthographicSize);
    const int bx = static_cast<int>(ww / 2 + kRedBoat.x * ppu);
    const int by = static_cast<int>(wh / 2 - kRedBoat.y * ppu);

    // The window's picture once the level is drawn.
    const std::string shot = dir / "window.png";
    render::Image image;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Output("import -display " + x.name + " -window " + std::to_string(window) + " " + shot +
               " 2>/dev/null");
        if (std::filesystem::exists(shot)) {
            image = render::Image::ReadPng(shot);
            if (image.Width() == ww && image.At(bx, by).Near(kRed, 6)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(image.Width(), ww);
    EXPECT_TRUE(image.At(bx, by).Near(kRed, 6));
    EXPECT_TRUE(image.At(3, wh - 3).Near(kWater, 6));
    EXPECT_TRUE(image.At(ww - 3, wh / 2).Near(kWater, 6));

    // A drag from the boat upwards, through the window system's pointer.
    std::string drag = xdo + "mousemove --sync " + std::to_string(wx + bx) + " " +
                       std::to_string(wy + by) + " sleep 0.1 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 5; ++step)
        drag += " mousemove --sync " + std::to_string(wx + bx) + " " +
                std::to_string(wy + by - step * 20) + " sleep 0.05";
    drag += " mouseup 1 sleep 0.2";
    Output(drag);

    // A new size reaches the game as a resize, in pixels.
    Output(xdo + "windowsize --sync " + std::to_string(window) + " 400 700 sleep 0.3");

    ASSERT_TRUE(RequestClose(x.name, window));
    int code = -1;
    ASSERT_TRUE(Exited(game, code, std::chrono::seconds(20))) << "the window did not close";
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
