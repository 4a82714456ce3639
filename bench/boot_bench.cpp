// The start of the game, headless: from loading the boot scene to the end of the first frame of
// the first level (its board and screens built and started), through the real services, the
// quick SDK stand-ins and the screens' content. The level is the test harbour with the screens'
// block (Prefabs/Screens/UIRoot), as level scenes include it.
//
//   BM_BootToFirstLevelFrame   wall time of one start, in a fresh run each iteration; the
//                              counter boot_ms is the same in milliseconds (goal: under 20 ms)
//   BM_BootPeakMemory          one start in a child process of its own: peak_rss_MB is that
//                              process's peak resident memory (the binary and its libraries
//                              included), boot_growth_MB what the start added to it (goal for the
//                              peak: under 32 MB)
//   BM_ColdStartBesideVersion  the whole process, cold: `harbour --headless --frames 5` from exec
//                              to exit, beside `harbour --version` (the floor: loading the binary
//                              and its libraries), in turn in each iteration: cold_ms, version_ms
//                              and their ratio x_version (wall time), and the same of the
//                              processes' CPU time (cpu_*)
//
// No peer but --version: nothing else boots this game; the goals above are the yardstick.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "sdk/AdMediationStandIn.h"
#include "sdk/AnalyticsStandIn.h"

namespace {

bool InLevel() {
    return engine::SceneManager::ActiveScene().Name().rfind("Level", 0) == 0;
}

// One start in a fresh run; returns the frames it took.
int BootOnce() {
    engine::Logger::SetEcho(false);
    engine::HeadlessRun run;
    sdk::AdMediationSdk::Install(std::make_shared<sdk::AdMediationStandIn>());
    sdk::AnalyticsStandInSettings a;
    a.checkSeconds = 0;
    a.writeFile = false;
    sdk::AnalyticsSdk::Install(std::make_shared<sdk::AnalyticsStandIn>(a));
    run.Platform().SetKeepAudio(false);
    engine::SceneManager::RegisterScene("Level1", [] {
        for (const char* path : {"Scenes/TestHarbour", "Prefabs/Screens/UIRoot"})
            engine::Assets::Load<engine::Prefab>(path)->Instantiate();
    });
    engine::SceneManager::LoadScene("Boot");
    int frames = 0;
    while (!InLevel()) {
        if (++frames > 10) throw std::runtime_error("no level after 10 frames");
        run.Step();
    }
    run.Step();  // the level's first frame
    return frames + 1;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_BootToFirstLevelFrame(benchmark::State& state) {
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frames = BootOnce();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["boot_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BootToFirstLevelFrame)->Unit(benchmark::kMillisecond);

// The child: one start in a process of its own, then its peak and what the start added to it.
int BootOnceAndReport(int fd) {
    const long before = ResidentKb();
    BootOnce();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long result[2] = {usage.ru_maxrss, usage.ru_maxrss - before};
    return write(fd, result, sizeof result) == sizeof result ? 0 : 2;
}

void BM_BootPeakMemory(benchmark::State& state) {
    long peakKb = 0, growthKb = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        const pid_t child = fork();
        if (child == 0) {
            // A fresh image of this program, so the peak is that of one start alone.
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            execl("/proc/self/exe", "boot_bench", "--boot-once", fd.c_str(), nullptr);
            _exit(127);
        }
        close(pipeFds[1]);
        long result[2] = {0, 0};
        if (read(pipeFds[0], result, sizeof result) != sizeof result)
            state.SkipWithError("the child reported nothing");
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        peakKb = result[0];
        growthKb = result[1];
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["boot_growth_MB"] = static_cast<double>(growthKb) / 1024;
}
BENCHMARK(BM_BootPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// The game's executable beside this one in the build folder.
std::string Game() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "harbour").string();
}

struct ProcessTime {
    double wallMs = 0, cpuMs = 0;
};

// Runs the game with `args`, its output thrown away, and answers how long it took; false when it
// could not start or did not exit with 0.
bool RunGame(const std::vector<std::string>& args, ProcessTime& spent) {
    const std::string game = Game();
    std::vector<char*> argv{const_cast<char*>(game.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int started = posix_spawn(&child, game.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    spent.wallMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    spent.cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each iteration starts both processes, the order turning each time.
void BM_ColdStartBesideVersion(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "harbour-boot-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::vector<std::string> cold = {"--headless", "--frames", "5", "--data-dir", folder};
    const std::vector<std::string> version = {"--version"};
    ProcessTime coldTime, versionTime;
    bool ok = RunGame(cold, coldTime) && RunGame(version, versionTime);  // warm the file cache
    coldTime = versionTime = {};
    std::size_t turn = 0;
    for (auto _ : state) {
        if (!ok) break;
        if (turn++ % 2)
            ok = RunGame(cold, coldTime) && RunGame(version, versionTime);
        else
            ok = RunGame(version, versionTime) && RunGame(cold, coldTime);
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
        state.SkipWithError(("could not run " + Game() + " (build it first)").c_str());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cold_ms"] = coldTime.wallMs / n;
    state.counters["version_ms"] = versionTime.wallMs / n;
    state.counters["x_version"] = coldTime.wallMs / versionTime.wallMs;
    state.counters["cpu_cold_ms"] = coldTime.cpuMs / n;
    state.counters["cpu_version_ms"] = versionTime.cpuMs / n;
    state.counters["cpu_x_version"] = coldTime.cpuMs / versionTime.cpuMs;
}
BENCHMARK(BM_ColdStartBesideVersion)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--boot-once")
        return BootOnceAndReport(std::stoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
