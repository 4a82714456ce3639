// The level solver on each of the six levels (goal: under 10 ms a level; the counters give the
// states explored and the frames simulated), beside one whole level played at full speed on the
// headless engine: the solver's swipes given to the board one after another, each when the board
// is still, and the frames stepped until the level is complete (simulated frames per second).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneManager.h"
#include "engine/Tween.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "tools/LevelSolver.h"

namespace {

void BM_SolveLevel(benchmark::State& state) {
    const std::string scene = "Level" + std::to_string(state.range(0));
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);
    run.Platform().SetDrawFrames(false);
    tools::SolveResult r;
    for (auto _ : state) {
        r = tools::SolveLevel(scene);
        benchmark::DoNotOptimize(r.moves.data());
    }
    if (!r.solved) state.SkipWithError((scene + " cannot be solved").c_str());
    state.counters["swipes"] = static_cast<double>(r.moves.size());
    state.counters["states"] = r.statesExplored;
    state.counters["frames"] = static_cast<double>(r.framesSimulated);
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

bool Still() {
    if (LevelManager::IsNull()) return true;
    for (const auto& ref : LevelManager::Instance()->boatMovements)
        if (BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

// Level 6 from its first frame to the last boat's exit, the board steered with the solver's
// swipes (the board's own steering, without touches).
void BM_PlayLevelAtFullSpeed(benchmark::State& state) {
    std::vector<tools::SolverMove> moves;
    {
        engine::HeadlessRun run;
        run.Platform().SetKeepAudio(false);
        run.Platform().SetDrawFrames(false);
        moves = tools::SolveLevel("Level6").moves;
    }
    long long frames = 0;
    for (auto _ : state) {
        engine::HeadlessRun run;
        run.Platform().SetKeepAudio(false);
        run.Platform().SetDrawFrames(false);
        GameManager::Instance()->dataCreatePlayer.currentLevel = 6;
        engine::SceneManager::LoadScene("Level6");
        engine::Engine::Steps(2);
        frames += 2;
        for (const tools::SolverMove& m : moves) {
            LevelManager& board = *LevelManager::Instance();
            board.boatMovement = board.boatMovements[0];
            for (const auto& ref : board.boatMovements)
                if (ref && ref->Owner().Name() == m.boatName) board.boatMovement = ref;
            board.swipeAngle = m.swipeAngle;
            board.SetDirectionMove();
            do {
                engine::Engine::Step();
                ++frames;
            } while (!Still());
        }
        if (GameManager::Instance()->countComplete < 8) state.SkipWithError("level 6 not cleared");
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayLevelAtFullSpeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
