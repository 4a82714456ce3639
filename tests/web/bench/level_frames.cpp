// level_frames: the cost of one frame of a level as the web build runs it (the engine's step and
// the packing of its draw list for the canvas), built twice from this one file, natively and for
// WebAssembly under Node, so tests/web/bench.py can set the two side by side in one run. The
// drawing itself is the browser's and is measured in the browser (bench.py again).
//
//   level_frames [LEVEL [FRAMES]]    prints {"level": 6, "frames": 600, "msPerFrame": ...,
//                                            "stepMs": ..., "packMs": ..., "items": ...,
//                                            "bootMs": [each frame until the level shows]}
//
// The level is played as a new player meets it: through the boot, at a phone's 1170x2532, with
// the clock stepped at 60 frames a second; 120 frames run before the timing starts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/web/DrawPacking.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 6;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    engine::Logger::SetEcho(false);
    engine::RunSettings settings;
    settings.randomSeed = 1;
    engine::HeadlessRun run(settings);
    run.Platform().SetScreenSize({1170, 2532});
    run.Platform().SetKeepAudio(false);
    harbour::DrawPacker packer;
    using Clock = std::chrono::steady_clock;
    engine::SceneManager::LoadScene(harbour::FirstScene(level));
    std::string boot;
    for (int i = 0; i < 60; ++i) {
        const auto a = Clock::now();
        engine::Engine::Step();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
        boot += (boot.empty() ? "" : ", ") + std::to_string(ms);
        if (engine::SceneManager::ActiveScene().Name().rfind("Level", 0) == 0) break;
    }
    run.Step(120);
    double step = 0, pack = 0;
    std::size_t items = 0;
    for (int i = 0; i < frames; ++i) {
        const auto a = Clock::now();
        engine::Engine::Step();
        const auto b = Clock::now();
        items = packer.Pack(run.Platform().LastFrame()).size();
        const auto c = Clock::now();
        step += std::chrono::duration<double, std::milli>(b - a).count();
        pack += std::chrono::duration<double, std::milli>(c - b).count();
    }
    std::printf(
        "{\"level\": %d, \"scene\": \"%s\", \"frames\": %d, \"msPerFrame\": %.4f, \"stepMs\": "
        "%.4f, \"packMs\": %.4f, \"words\": %zu, \"items\": %zu, \"bootMs\": [%s]}\n",
        level, engine::SceneManager::ActiveScene().Name().c_str(), frames, (step + pack) / frames,
        step / frames, pack / frames, items, run.Platform().LastFrame().items.size(), boot.c_str());
    return 0;
}
