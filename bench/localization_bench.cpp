// Localization::Get per lookup: a hit (short and long text), a missing key and a missing table,
// against the floor the catalogue is built on: two hash look-ups and a copy of the text in plain
// standard maps (peer "two std::unordered_map look-ups"). Run on the shipped English table.
//
//     build/localization_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "engine/Engine.h"
#include "localization/Localization.h"
#include "localization/R.h"

using Velkor::Localization::Localization;

namespace {

const std::string kCategory = "localize";
const std::string kShortKey = "play";                // "Play": fits the string's own buffer
const std::string kLongKey = "watch_video_to_skip";  // "Watch a video to skip": allocates

void GetHit(benchmark::State& state, const std::string& key) {
    engine::HeadlessRun run;
    Localization& catalogue = Localization::Current();
    if (catalogue.Get(kCategory, key).empty())
        state.SkipWithError("the English table lacks the key");
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.Get(kCategory, key));
}

void BM_Get_Hit(benchmark::State& state) {
    GetHit(state, kShortKey);
}
void BM_Get_HitLongText(benchmark::State& state) {
    GetHit(state, kLongKey);
}

// As game code calls it: through Current(), which takes the instance lock.
void BM_Current_Get_Hit(benchmark::State& state) {
    engine::HeadlessRun run;
    Localization::Current().Get(kCategory, kShortKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(Localization::Current().Get(kCategory, kShortKey));
}

void BM_R_localize_play(benchmark::State& state) {
    engine::HeadlessRun run;
    for (auto _ : state) benchmark::DoNotOptimize(Velkor::Localization::R::localize::play());
}

// Each miss formats and writes an information line, as the catalogue promises.
void BM_Get_MissingKey(benchmark::State& state) {
    engine::HeadlessRun run;
    Localization& catalogue = Localization::Current();
    const std::string key = "no_such_key";
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.Get(kCategory, key));
}

void BM_Get_MissingTable(benchmark::State& state) {
    engine::HeadlessRun run;
    Localization& catalogue = Localization::Current();
    const std::string category = "no_such_category";
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.Get(category, kShortKey));
}

void PeerHit(benchmark::State& state, const std::string& key) {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> tables;
    tables[kCategory] = {
        {kShortKey, "Play"}, {kLongKey, "Watch a video to skip"}, {"store", "Store"}};
    for (auto _ : state) {
        auto table = tables.find(kCategory);
        auto text = table->second.find(key);
        benchmark::DoNotOptimize(std::string(text->second));
    }
}

void BM_Peer_TwoMapLookups_Hit(benchmark::State& state) {
    PeerHit(state, kShortKey);
}
void BM_Peer_TwoMapLookups_HitLongText(benchmark::State& state) {
    PeerHit(state, kLongKey);
}

}  // namespace

BENCHMARK(BM_Get_Hit);
BENCHMARK(BM_Peer_TwoMapLookups_Hit);
BENCHMARK(BM_Get_HitLongText);
BENCHMARK(BM_Peer_TwoMapLookups_HitLongText);
BENCHMARK(BM_Current_Get_Hit);
BENCHMARK(BM_R_localize_play);
BENCHMARK(BM_Get_MissingKey);
BENCHMARK(BM_Get_MissingTable);

BENCHMARK_MAIN();
