// The harbour model's solver against the solver that plays every swipe on the headless engine
// (tools/LevelSolver, the peer), side by side on the same harbours: the six campaign levels and
// generated harbours of 10, 12, 14 and 16 boats. Both find a shortest solution; the ratio is the
// engine solver's time over the model's (goal: a 16-boat harbour in under 10 ms, at least 1,000
// times faster). Beside them: the model's full exploration (every reachable state, for dead ends
// and the count of shortest solutions; the six levels and the 10-boat harbour, as larger ones
// reach millions of states) in states per second, the model's solver on its plain bound, the
// generator's time per harbour of 16 fewest swipes beside its reference (goal: under 100 ms), the
// endless harbour's time and how close it comes to its aim (goal: under 100 ms each, numbers 1 to
// 200), and a hint from a mid-level state (goal: under 5 ms).
// BM_EngineSolverOldLevel keeps levels 5 and 6 as they were before the campaign was redrawn
// (bench/fixtures/OldLevel5.json and OldLevel6.json, 52 and 71 engine states), so the engine
// solver's figure stays comparable with the earlier measurements (goal: under 5 ms each).
//
//     build/solver_bench [--benchmark_filter=Boats]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "puzzle/Endless.h"
#include "puzzle/Generator.h"
#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"
#include "tools/LevelRun.h"
#include "tools/LevelSolver.h"
#include "tools/LevelTool.h"
#include "tools/LiveHarbour.h"

namespace {

// A harbour of `boats` boats that every boat must leave, the same one on every run.
const puzzle::Layout& HarbourOf(int boats) {
    static std::map<int, puzzle::Layout> made;
    auto it = made.find(boats);
    if (it != made.end()) return it->second;
    puzzle::GenerateOptions o;
    o.seed = 2026;
    o.boats = boats;
    o.swipes = boats + 2;
    o.maxSteps = 400;
    return made.emplace(boats, puzzle::Generate(o).layout).first->second;
}

// The harbour of a benchmark's argument: 1 to 6 the campaign levels, else a generated one of that
// many boats.
struct Subject {
    std::string scene;
    puzzle::Harbour harbour;
    puzzle::Document document;  // generated ones
    bool generated = false;
};
Subject SubjectOf(int arg) {
    Subject s;
    if (arg <= 6) {
        s.scene = "Level" + std::to_string(arg);
        tools::LevelTarget t = tools::ResolveLevel(s.scene, tools::ContentFolder(""));
        s.harbour = t.Read().harbour;
    } else {
        s.scene = "Harbour" + std::to_string(arg);
        s.harbour = HarbourOf(arg).ToHarbour();
        s.document = puzzle::WriteLevel(HarbourOf(arg));
        s.generated = true;
    }
    return s;
}

void Counters(benchmark::State& state, const puzzle::Solution& s, const puzzle::Harbour& h) {
    if (!s.solved) state.SkipWithError("no solution");
    state.counters["boats"] = static_cast<double>(h.boats.size());
    state.counters["swipes"] = s.Fewest();
    state.counters["states"] = s.states;
}

void BM_ModelSolver(benchmark::State& state) {
    const Subject s = SubjectOf(static_cast<int>(state.range(0)));
    puzzle::Solution r;
    for (auto _ : state) {
        r = puzzle::Solve(s.harbour, {.explore = false});
        benchmark::DoNotOptimize(r.moves.data());
    }
    Counters(state, r, s.harbour);
}

void BM_EngineSolver(benchmark::State& state) {
    const Subject s = SubjectOf(static_cast<int>(state.range(0)));
    tools::LevelRun run("");
    if (s.generated) tools::RegisterLevelScene(s.scene, s.document);
    tools::SolverSettings settings;
    settings.required = s.harbour.Required();
    tools::SolveResult r;
    for (auto _ : state) {
        r = tools::SolveLevel(s.scene, settings);
        benchmark::DoNotOptimize(r.moves.data());
    }
    if (!r.solved) state.SkipWithError("no solution");
    state.counters["boats"] = static_cast<double>(s.harbour.boats.size());
    state.counters["swipes"] = static_cast<double>(r.moves.size());
    state.counters["states"] = r.statesExplored;
}

// Levels 5 and 6 as they were before the redraw, from bench/fixtures beside this file.
void BM_EngineSolverOldLevel(benchmark::State& state) {
    const std::string name = "OldLevel" + std::to_string(state.range(0));
    const auto file = std::filesystem::path(__FILE__).parent_path() / "fixtures" / (name + ".json");
    tools::LevelTarget t = tools::ResolveLevel(file.string(), tools::ContentFolder(""));
    const puzzle::Harbour harbour = t.Read().harbour;
    tools::LevelRun run("");
    std::ifstream in(file);
    tools::RegisterLevelScene(t.scene, puzzle::Document::parse(in));
    tools::SolverSettings settings;
    settings.required = harbour.Required();
    tools::SolveResult r;
    for (auto _ : state) {
        r = tools::SolveLevel(t.scene, settings);
        benchmark::DoNotOptimize(r.moves.data());
    }
    if (!r.solved) state.SkipWithError("no solution");
    state.counters["boats"] = static_cast<double>(harbour.boats.size());
    state.counters["swipes"] = static_cast<double>(r.moves.size());
    state.counters["states"] = r.statesExplored;
}

// The six levels and the generated harbours, each solver on each.
void Subjects(benchmark::internal::Benchmark* b) {
    for (int arg : {1, 2, 3, 4, 5, 6, 10, 12, 14, 16}) b->Arg(arg);
}
BENCHMARK(BM_ModelSolver)->Apply(Subjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSolver)->Apply(Subjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineSolverOldLevel)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every reachable state: dead ends and the count of shortest solutions.
void BM_ModelExploreAll(benchmark::State& state) {
    const Subject s = SubjectOf(static_cast<int>(state.range(0)));
    puzzle::Solution r;
    long long states = 0;
    for (auto _ : state) {
        r = puzzle::Solve(s.harbour);
        states += r.states;
    }
    Counters(state, r, s.harbour);
    state.counters["deadEnds"] = r.deadEnds;
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelExploreAll)->DenseRange(1, 6)->Arg(10)->Unit(benchmark::kMillisecond);

// The model's solver on its plain bound (the boats still to leave), beside the bound it runs on:
// the states each reaches for the same shortest solution.
void BM_ModelSolverCountBound(benchmark::State& state) {
    const Subject s = SubjectOf(static_cast<int>(state.range(0)));
    puzzle::Solution r;
    for (auto _ : state) {
        r = puzzle::Solve(s.harbour, {.explore = false, .countBound = true});
        benchmark::DoNotOptimize(r.moves.data());
    }
    Counters(state, r, s.harbour);
}
BENCHMARK(BM_ModelSolverCountBound)->Arg(6)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

// One harbour of 16 fewest swipes per iteration, a new seed each time (the same seeds on both
// rows): the generator (reference 0) beside the same search with every candidate searched to its
// end on the plain bound (reference 1), as the generator judged them before its searches were
// bounded. The ratio of the two rows is the speed-up.
void BM_Generate16(benchmark::State& state) {
    std::uint64_t seed = 1;
    int reached = 0, made = 0;
    long work = 0;
    for (auto _ : state) {
        puzzle::GenerateOptions o;
        o.seed = seed++;
        o.swipes = 16;
        o.analyse = false;  // the search for the harbour; its full exploration is apart
        o.reference = state.range(0) != 0;
        const puzzle::Generated g = puzzle::Generate(o);
        reached += g.reached ? 1 : 0;
        work += g.work;
        ++made;
    }
    state.counters["reached"] = static_cast<double>(reached) / made;
    state.counters["states"] = static_cast<double>(work) / made;
}
BENCHMARK(BM_Generate16)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// An endless harbour made from (seed, number), as the device makes it before showing it (goal:
// under 100 ms), ten numbers from the one given: at the campaign's end, where the aim tops out
// and further on. Counters: the slowest of the ten, and how far short of the aim on average.
void BM_EndlessHarbour(benchmark::State& state) {
    int number = static_cast<int>(state.range(0)), made = 0, shortfall = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const puzzle::EndlessLevel e = puzzle::MakeEndlessLevel(7, number + made % 10);
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count());
        shortfall += std::max(0, e.aim - e.solution.Fewest());
        ++made;
    }
    state.counters["worst_ms"] = worst;
    state.counters["shortfall"] = static_cast<double>(shortfall) / made;
}
BENCHMARK(BM_EndlessHarbour)
    ->Arg(1)
    ->Arg(40)
    ->Arg(100)
    ->Arg(191)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Every endless harbour from the first to the 200th, once: the slowest, and the fewest swipes
// against the aim (how many on it, one, two or three short, one over).
void BM_EndlessHarbours1To200(benchmark::State& state) {
    std::map<int, int> off;  // fewest - aim: harbours
    double worst = 0, total = 0;
    long most = 0;  // the most work one took, in states (the same on any machine)
    for (auto _ : state) {
        off.clear();
        worst = total = 0;
        most = 0;
        for (int number = 1; number <= 200; ++number) {
            const auto t0 = std::chrono::steady_clock::now();
            const puzzle::EndlessLevel e = puzzle::MakeEndlessLevel(7, number);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            worst = std::max(worst, ms);
            total += ms;
            ++off[e.solution.Fewest() - e.aim];
            most = std::max(most, e.work);
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = total / 200;
    state.counters["most_states"] = static_cast<double>(most);
    for (const auto& [d, n] : off)
        state.counters[d == 0 ? "on_aim"
                              : (d < 0 ? "short_" : "over_") + std::to_string(std::abs(d))] = n;
}
BENCHMARK(BM_EndlessHarbours1To200)->Unit(benchmark::kMillisecond)->Iterations(1);

// The hint from halfway through the hardest campaign level's solution.
void BM_HintMidLevel(benchmark::State& state) {
    const Subject s = SubjectOf(static_cast<int>(state.range(0)));
    const puzzle::Solution full = puzzle::Solve(s.harbour, {.explore = false});
    puzzle::State at = s.harbour.Start();
    for (std::size_t k = 0; k < full.moves.size() / 2; ++k)
        at = s.harbour.After(at, full.moves[k], s.harbour.Apply(at, full.moves[k]));
    for (auto _ : state) benchmark::DoNotOptimize(puzzle::Hint(s.harbour, at));
}
BENCHMARK(BM_HintMidLevel)->Arg(6)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
