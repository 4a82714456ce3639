#pragma once
// The desktop front-end under a virtual display, for the tests that drive the built executable's
// window: an Xvfb server of its own, the game's window found and driven through the window system
// (xdotool drags, ImageMagick's import for its picture), and a rehearsal of a level played headless
// in-process at the window's size, which says where the window will show each boat.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "AppTestSupport.h"
#include "engine/Color.h"
#include "render/Image.h"

// Asks the window to close, as a window manager's close button does (X11Close.cpp).
bool RequestClose(const std::string& display, unsigned long window);

namespace apptest {

inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

inline bool Have(const char* tool) {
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
//
// The server never resets (-noreset). By default an X server resets each time its last client
// leaves, and a client that connects during the reset is turned away: the test's own xdotool
// leaves just before the game connects, so under load the game found no display, ran headless,
// and the test failed in a fraction of a second. Servers that other tests start at the same
// time (each trying display numbers in turn) made it likelier: with eight such starts at once,
// a connection straight after another's was refused about once in a hundred, and never with
// -noreset.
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
        std::vector<std::string> args{"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                      "1024x1024x24", "-nolisten",  "tcp", "-noreset"};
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

inline bool Exited(pid_t pid, int& code) {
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
    std::string xdo;               // the xdotool command line for this display
    std::filesystem::path saidTo;  // the game's stderr

    // Whether the game still runs, or how it ended (the process is left to be waited for), and
    // what it said on stderr: for the messages of a test that failed.
    std::string Said() const {
        std::string state = "the game is still running";
        siginfo_t info{};
        if (pid <= 0)
            state = "the game has ended";
        else if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                 info.si_pid == pid)
            state = info.si_code == CLD_EXITED
                        ? "the game exited with code " + std::to_string(info.si_status)
                        : "the game was ended by signal " + std::to_string(info.si_status) + " (" +
                              strsignal(info.si_status) + ")";
        return state + "; it said: " + ReadFile(saidTo);
    }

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
        saidTo = dir.path / "stderr";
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
                   "); " + Said();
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
        return width > 0 ? "" : "window " + id + " has no size (" + line + "); " + Said();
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

// ---------------------------------------------------------------- the rehearsal

// A point of the window, in its own points (y down), as xdotool and import take them.
struct WindowPoint {
    int x = 0, y = 0;
};

// One swipe of a rehearsed level, as the window will take it: the drag's press point and each of
// its five moves, and what the window shows once the swipe is done.
struct RehearsedSwipe {
    std::string boat;
    WindowPoint press;
    WindowPoint step;
    engine::Color hull;             // the boat's colour
    bool leaves = false;            // it leaves the harbour; else it bounces and comes to rest
    std::vector<WindowPoint> path;  // points of its hull, frame by frame, until it has left
};

struct Rehearsal {
    std::vector<RehearsedSwipe> swipes;
    std::optional<WindowPoint> nextButton;  // the win window's button, once it was open
    render::Rgba8 nextButtonShows;          // what the picture shows there, open in full
    std::string failed;                     // why the rehearsal did not get through
};

// Level 1 of the game's own content played headless from a new player's start, through the boot,
// on a screen of the window's size in `language`, with the solver's swipes as drags of five moves
// of 12 window points; it ends once the win window is open.
Rehearsal RehearseLevel1(int width, int height, const std::string& language);

// The first swipe (in the level's order of boats, either way along each) that bounces a boat and
// leaves it in the harbour, on the level `scene` loaded on its own at the window's size.
Rehearsal RehearseABounce(const std::string& scene, int width, int height);

// Drags as a RehearsedSwipe says, and waits until the window shows it done: a boat that leaves
// is gone from every point of its path. Whether it was done within the deadline.
bool PlaySwipe(const GameWindow& g, const VirtualDisplay& x, const std::string& shot,
               const RehearsedSwipe& s);

}  // namespace apptest
