#pragma once
// Helpers for the harbour command's tests: the fixture content (a level drawn by renderers), a
// temporary folder, the command run in-process through harbour::Main or as the built executable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/Component.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Math.h"
#include "render/Typesetter.h"

extern char** environ;

namespace apptest {

inline const std::filesystem::path kFixtureContent =
    std::filesystem::path(HARBOUR_APP_FIXTURES) / "content";

// The fixture level 1, as its scene document places it (world units, camera at the origin
// looking down with an orthographic size of 8).
inline constexpr engine::Vector2 kRedBoat{0, 2};
inline constexpr engine::Vector2 kYellowBoat{-2.5f, -2.5f};
inline constexpr float kOrthographicSize = 8;

// A headless platform that draws with the rasteriser's text measure, `size` pixels large, its
// storage in `folder` and no sound: what the picture tests look at.
inline std::shared_ptr<engine::HeadlessPlatform> DrawingPlatform(
    const std::filesystem::path& folder, engine::Vector2 size) {
    engine::HeadlessSettings hs;
    hs.storageFolder = folder;
    hs.screenSize = size;
    hs.keepAudio = false;
    auto platform = std::make_shared<engine::HeadlessPlatform>(hs);
    platform->SetTextMeasure(render::MeasureText);
    return platform;
}

// A folder of its own, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("harbour-app-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Sets an environment variable for a scope.
struct ScopedEnv {
    std::string name;
    std::string old;
    bool had = false;
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) {
            had = true;
            old = v;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

// The command in-process, on the fixture content; `input` answers its questions.
inline Ran RunMain(const std::vector<std::string>& args, const std::string& input = "") {
    ScopedEnv content("HARBOUR_CONTENT", kFixtureContent.string());
    std::ostringstream out, err;
    std::istringstream in(input);
    Ran r;
    r.code = harbour::Main(args, out, err, in);
    r.out = out.str();
    r.err = err.str();
    return r;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the built executable with `args` (environment: ours, with `env` set over it), its output
// into files in `dir`. Returns its process id.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const TempDir& dir) {
    std::vector<std::string> argv{HARBOUR_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envs(env);  // these replace the inherited variables of their names
    for (char** e = environ; *e; ++e) {
        const std::string inherited = *e;
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : env) replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced) envs.push_back(inherited);
    }
    std::vector<char*> cenv;
    for (auto& e : envs) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, cargv[0], &files, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

inline Ran Wait(pid_t pid, const TempDir& dir) {
    Ran r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.code = WEXITSTATUS(status);
    r.out = ReadFile(dir.path / "stdout");
    r.err = ReadFile(dir.path / "stderr");
    return r;
}

inline Ran RunExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const TempDir& dir) {
    return Wait(Spawn(args, env, dir), dir);
}

}  // namespace apptest
