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
//
// No peer: nothing else boots this game; the goals above are the yardstick.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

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
