// What the player is told when something fails, through the built executable: saves that fail
// (a full disk, a read-only data folder, the folder replaced by a file) keep the old record, exit
// with status 3 and log each cause once, and save again once the fault is mended; a level whose
// document is cut off or names a missing prefab fails a headless run with status 1 and leaves the
// record as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/Color.h"
#include "render/Image.h"
#include "tests/support/game/SavedRecord.h"

namespace fs = std::filesystem;
using apptest::Ran;
using apptest::TempDir;

namespace {

// How the executable's process is held back: a file-size limit (a full disk), another user (a
// folder that root could write anyway), or nothing.
struct Limits {
    bool noFileSpace = false;
    bool asNobody = false;
};

constexpr uid_t kNobody = 65534;

// Runs the executable with `args`, its output through pipes (a file-size limit would stop files).
Ran RunLimited(const std::vector<std::string>& args, const Limits& limits,
               const std::vector<std::string>& env = {}) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    std::vector<std::string> argv{HARBOUR_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envs(env);
    for (char** e = environ; *e; ++e) envs.push_back(*e);
    std::vector<char*> cenv;
    for (auto& e : envs) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, 0);
        if (limits.noFileSpace) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        }
        if (limits.asNobody && ::geteuid() == 0 &&
            (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::execve(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Ran r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.code = WEXITSTATUS(status);
    return r;
}

// The lines of `text` that begin with `prefix`, each with how often it came.
std::map<std::string, int> LinesStarting(const std::string& text, const std::string& prefix) {
    std::map<std::string, int> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find(prefix) != std::string::npos) ++lines[line];
        at = end + 1;
    }
    return lines;
}

void OwnBy(const fs::path& path, uid_t uid) {
    if (::geteuid() != 0) return;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        (void)::chown(entry.path().c_str(), uid, uid);
    (void)::chown(path.c_str(), uid, uid);
}

// A data folder holding a record at level 3, as an earlier run left it.
fs::path SavedAtLevel3(const TempDir& dir) {
    const fs::path data = dir.path / "data";
    const Ran seeded = RunLimited(
        {"--headless", "--level", "3", "--frames", "3", "--data-dir", data.string()}, {});
    EXPECT_EQ(seeded.code, 0) << seeded.err;
    return data;
}

struct SaveFault {
    const char* name;
    Limits limits;
    void (*apply)(const fs::path& data);
    void (*mend)(const fs::path& data);
};

fs::path Aside(const fs::path& data) {
    return data.string() + ".aside";
}

const SaveFault kSaveFaults[] = {
    {"a full disk", {.noFileSpace = true}, [](const fs::path&) {}, [](const fs::path&) {}},
    {"a read-only data folder",
     {.asNobody = true},
     [](const fs::path& data) {
         OwnBy(data, kNobody);
         fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const fs::path& data) { fs::permissions(data, fs::perms::owner_all); }},
    {"the data folder replaced by a file",
     {},
     [](const fs::path& data) {
         fs::rename(data, Aside(data));
         std::ofstream(data) << "not a folder\n";
     },
     [](const fs::path& data) {
         fs::remove(data);
         fs::rename(Aside(data), data);
     }},
};

}  // namespace

TEST(FailedSaves, KeepTheOldRecordExitWithStatus3LogEachCauseOnceAndSaveOnceMended) {
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        const fs::path data = SavedAtLevel3(dir);
        const std::vector<std::string> play = {"--headless", "--autoplay", "1",          "--level",
                                               "3",          "--data-dir", data.string()};
        fault.apply(data);
        const Ran failed = RunLimited(play, fault.limits);
        EXPECT_EQ(failed.code, harbour::kExitSaveFailed) << failed.out << failed.err;
        EXPECT_NE(failed.err.find("the record could not be saved"), std::string::npos)
            << failed.err;
        EXPECT_NE(failed.err.find("the last save of the record failed"), std::string::npos)
            << failed.err;
        EXPECT_EQ(failed.out.find("the record is saved"), std::string::npos) << failed.out;
        // The completion and the quit both tried to save; each cause reached the log once.
        const auto lines = LinesStarting(failed.err, "Preferences: ");
        EXPECT_FALSE(lines.empty()) << failed.err;
        for (const auto& [line, count] : lines) EXPECT_EQ(count, 1) << line;

        fault.mend(data);
        auto kept = support::StoredRecord(data);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->currentLevel, 3) << "the old record is kept as it was";

        const Ran mended =
            RunLimited(play, fault.limits.asNobody ? Limits{.asNobody = true} : Limits{});
        EXPECT_EQ(mended.code, 0) << mended.err;
        EXPECT_NE(mended.out.find("the record is saved"), std::string::npos) << mended.out;
        auto saved = support::StoredRecord(data);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->currentLevel, 4) << "the win of level 3 is saved";
        OwnBy(data, 0);
    }
}

namespace {

// A copy of the game's content with Level3's document changed by `edit`.
fs::path ContentWithLevel3(const TempDir& dir, std::string (*edit)(const std::string&)) {
    const fs::path content = dir.path / "content";
    fs::copy(HARBOUR_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path level = content / "Scenes" / "Level3.json";
    const std::string text = apptest::ReadFile(level);
    std::ofstream(level, std::ios::binary | std::ios::trunc) << edit(text);
    return content;
}

// The error window's card (Prefabs/Screens/LevelErrorWindow).
constexpr engine::Color kCard{0.97f, 0.97f, 0.94f, 1};

struct LevelFault {
    const char* name;
    std::string (*edit)(const std::string&);
    const char* logSays;  // what the engine's log line names
};

const LevelFault kLevelFaults[] = {
    {"a cut-off document", [](const std::string& t) { return t.substr(0, t.size() / 2); },
     "Level3.json: not valid JSON"},
    {"a missing boat prefab",
     [](const std::string& t) {
         std::string edited = t;
         const std::string boat = "\"Prefabs/Boats/";
         const auto at = edited.find(boat);
         edited.replace(at, boat.size(), "\"Prefabs/Boats/Missing");
         return edited;
     },
     "not found"},
};

}  // namespace

TEST(LevelThatCannotLoad, FailsAHeadlessRunWithStatus1NamingTheLevelAndKeepsTheRecord) {
    for (const LevelFault& fault : kLevelFaults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        const fs::path data = SavedAtLevel3(dir);
        const std::string before = apptest::ReadFile(data / "prefs.json");
        const fs::path content = ContentWithLevel3(dir, fault.edit);
        const fs::path png = dir.path / "error.png";
        const Ran r = RunLimited({"--headless", "--frames", "40", "--size", "540x1170",
                                  "--screenshot", png.string(), "--data-dir", data.string()},
                                 {}, {"HARBOUR_CONTENT=" + content.string()});
        EXPECT_EQ(r.code, harbour::kExitFailed) << r.out << r.err;
        EXPECT_NE(r.err.find("harbour: Level3 could not be loaded"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(fault.logSays), std::string::npos) << r.err;
        // The error window's card, in place of a black screen: its left side, clear of its
        // labels, at the middle of the screen.
        const render::Image picture = render::Image::ReadPng(png);
        EXPECT_TRUE(picture.AtScreen({70, 585}).Near(kCard, 4));
        auto kept = support::StoredRecord(data);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->currentLevel, 3);
        EXPECT_EQ(apptest::ReadFile(data / "prefs.json"), before) << "the record stays as it was";
    }
}

// A preferences file of a newer version of the game is never saved over: autoplay completes, says
// the record was not saved, exits with status 3, and the file stays byte for byte.
TEST(FailedSaves, ANewerVersionsFileIsKeptAndAutoplayDoesNotClaimASave) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    const std::string newer =
        R"({"version":99,"values":{"dataCreatePlayerObscured":{"s":"{\"currentLevel\":5}"}}})";
    std::ofstream(data / "prefs.json", std::ios::binary) << newer;
    const Ran r = RunLimited({"--headless", "--autoplay", "1", "--data-dir", data.string()}, {});
    EXPECT_EQ(r.code, harbour::kExitSaveFailed) << r.out << r.err;
    EXPECT_EQ(r.out.find("the record is saved"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("written by a newer version"), std::string::npos) << r.err;
    EXPECT_EQ(apptest::ReadFile(data / "prefs.json"), newer);
}
