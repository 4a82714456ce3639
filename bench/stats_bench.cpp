// UpdateModifiers() on one stat holding n modifiers of the four kinds, mixed: stacking and
// competing, added in a shuffled order so that every update has a real sort to do. The cost is
// a stable sort of the list by Order plus one pass over it, so it should grow no faster than
// n log n; the complexity fit below reports that.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "stats/StatModBaseAdd.h"
#include "stats/StatModBasePercent.h"
#include "stats/StatModTotalAdd.h"
#include "stats/StatModTotalPercent.h"
#include "stats/StatModifiable.h"

namespace {

std::shared_ptr<StatModifier> MixedModifier(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_real_distribution<float> fraction(0.0f, 0.2f);
    std::uniform_real_distribution<float> flat(-5.0f, 20.0f);
    bool stacks = std::bernoulli_distribution(0.7)(rng);
    switch (kind(rng)) {
        case 0:
            return std::make_shared<StatModBasePercent>(fraction(rng), stacks);
        case 1:
            return std::make_shared<StatModBaseAdd>(flat(rng), stacks);
        case 2:
            return std::make_shared<StatModTotalPercent>(fraction(rng), stacks);
        default:
            return std::make_shared<StatModTotalAdd>(flat(rng), stacks);
    }
}

void BM_UpdateModifiers(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::mt19937 rng(20240611u + static_cast<unsigned>(n));
    StatModifiable stat;
    stat.SetStatBaseValue(100);
    for (int i = 0; i < n; ++i) stat.AddModifier(MixedModifier(rng));
    // A listener, as a game would have one (the stat raises OnValueChange on every update).
    int changes = 0;
    stat.AddOnValueChange([&changes](IStatValueChange&, EmptyEventArgs&) { ++changes; });

    for (auto _ : state) {
        stat.UpdateModifiers();
        benchmark::DoNotOptimize(stat.StatModifierValue());
    }
    benchmark::DoNotOptimize(changes);
    state.SetComplexityN(n);
    // An inverted rate is elapsed seconds over the value; giving the modifier count in billions
    // makes it nanoseconds per modifier, in the console and in the JSON output alike.
    state.counters["ns_per_modifier"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_UpdateModifiers)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
