// Player record: save and load of a record with 1,000 inventory entries.
//
// Ours (DataCreatePlayer::ToJson, a direct writer, and FromJson, simdjson's on-demand parser)
// against the peer nlohmann/json (an ordered tree built and dumped, the dump alone, or parsed and
// read into the record), side by side in one run; the preferences file is parsed by both too.
// Parse_SimdjsonDomFloor is how fast simdjson alone goes through the same text.
// The store and disk rows measure the whole save and load as the game does them: SaveUserData,
// then the preferences store's atomic write (temporary file, fsync, rename, fsync of the folder),
// and reading back through the store; the disk rows report their median and 99th percentile
// (p50_us, p99_us) beside the mean.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/FastJson.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

namespace {

DataCreatePlayer BigRecord() {
    DataCreatePlayer r;
    r.createdTimestamp = 1700000000;
    r.lastTimeLogin = TimeInGame(2024, 5, 17, 10, 30, 0);
    r.interstitialAds = 321;
    r.numberAds = 45;
    r.currentLevel = 6;
    for (int i = 0; i < 334; ++i)
        r.inventoryNew.resources.emplace_back(TypeResources::Resources, i,
                                              std::int64_t{i} * 1234567);
    for (int i = 0; i < 333; ++i)
        r.inventoryNew.artifacts.emplace_back(TypeResources::Artifact, 1000 + i, i * 7, 1 + i % 5);
    for (int i = 0; i < 333; ++i)
        r.inventoryNew.fragments.emplace_back(TypeResources::Fragment, 2000 + i, i * 13);
    // The progress members: six levels' stars, the endless harbour, the hint.
    for (int level = 1; level <= 6; ++level)
        r.levelStars.push_back({level, 1 + level % 3, 2 * level});
    r.endless = {917, 4, 3};
    r.firstHintSeen = true;
    return r;
}

const DataCreatePlayer& Record() {
    static const DataCreatePlayer record = BigRecord();
    return record;
}

// ---------------------------------------------------------------- the peer

engine::Json PeerTree(const DataCreatePlayer& r) {
    engine::Json doc = engine::Json::object();
    doc["createdTimestamp"] = r.createdTimestamp;
    if (r.lastTimeLogin) {
        const TimeInGame& t = *r.lastTimeLogin;
        doc["lastTimeLogin"] = {{"Day", t.Day},         {"Month", t.Month}, {"Year", t.Year},
                                {"Minutes", t.Minutes}, {"Hours", t.Hours}, {"Second", t.Second}};
    } else {
        doc["lastTimeLogin"] = nullptr;
    }
    doc["interstitialAds"] = r.interstitialAds;
    doc["numberAds"] = r.numberAds;
    doc["currentLevel"] = r.currentLevel;
    doc["isRemoveAds"] = r.isRemoveAds;
    engine::Json resources = engine::Json::array();
    for (const ItemResources& e : r.inventoryNew.resources)
        resources.push_back(
            {{"type", static_cast<int>(e.type)}, {"idItem", e.idItem}, {"value", e.value}});
    auto stacks = [](const std::vector<ItemStack>& list) {
        engine::Json out = engine::Json::array();
        for (const ItemStack& e : list)
            out.push_back({{"type", static_cast<int>(e.type)},
                           {"idItem", e.idItem},
                           {"idOnInventory", e.idOnInventory},
                           {"fragment", e.fragment},
                           {"level", e.level}});
        return out;
    };
    doc["inventoryNew"] = {{"resources", std::move(resources)},
                           {"artifacts", stacks(r.inventoryNew.artifacts)},
                           {"fragments", stacks(r.inventoryNew.fragments)}};
    engine::Json stars = engine::Json::array();
    for (const LevelStars& e : r.levelStars)
        stars.push_back({{"level", e.level}, {"stars", e.stars}, {"swipes", e.swipes}});
    doc["levelStars"] = std::move(stars);
    doc["endless"] = {
        {"seed", r.endless.seed}, {"reached", r.endless.reached}, {"best", r.endless.best}};
    doc["firstHintSeen"] = r.firstHintSeen;
    return doc;
}

DataCreatePlayer PeerRead(const std::string& text) {
    engine::Json doc = engine::Json::parse(text);
    DataCreatePlayer r;
    r.createdTimestamp = doc.value("createdTimestamp", std::int64_t{0});
    if (auto it = doc.find("lastTimeLogin"); it != doc.end() && it->is_object()) {
        TimeInGame t;
        t.Day = it->value("Day", t.Day);
        t.Month = it->value("Month", t.Month);
        t.Year = it->value("Year", t.Year);
        t.Minutes = it->value("Minutes", t.Minutes);
        t.Hours = it->value("Hours", t.Hours);
        t.Second = it->value("Second", t.Second);
        r.lastTimeLogin = t;
    }
    r.interstitialAds = doc.value("interstitialAds", 0);
    r.numberAds = doc.value("numberAds", 0);
    r.currentLevel = doc.value("currentLevel", 1);
    r.isRemoveAds = doc.value("isRemoveAds", false);
    const engine::Json& inv = doc.at("inventoryNew");
    for (const engine::Json& e : inv.at("resources"))
        r.inventoryNew.resources.emplace_back(static_cast<TypeResources>(e.value("type", 0)),
                                              e.value("idItem", 0),
                                              e.value("value", std::int64_t{0}));
    auto stacks = [](const engine::Json& list, std::vector<ItemStack>& out) {
        for (const engine::Json& e : list) {
            ItemStack s(static_cast<TypeResources>(e.value("type", 0)), e.value("idItem", 0),
                        e.value("fragment", 0), e.value("level", 1));
            s.idOnInventory = e.value("idOnInventory", 0);
            out.push_back(s);
        }
    };
    stacks(inv.at("artifacts"), r.inventoryNew.artifacts);
    stacks(inv.at("fragments"), r.inventoryNew.fragments);
    if (auto it = doc.find("levelStars"); it != doc.end() && it->is_array())
        for (const engine::Json& e : *it)
            r.levelStars.push_back(
                {e.value("level", 0), e.value("stars", 0), e.value("swipes", 0)});
    if (auto it = doc.find("endless"); it != doc.end() && it->is_object()) {
        r.endless.seed = it->value("seed", std::int64_t{0});
        r.endless.reached = it->value("reached", 0);
        r.endless.best = it->value("best", 0);
    }
    r.firstHintSeen = doc.value("firstHintSeen", false);
    return r;
}

// Each iteration's wall time, for the median and the 99th percentile of a row.
class Percentiles {
  public:
    using Clock = std::chrono::steady_clock;
    void Add(Clock::time_point start) {
        us_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    void Report(benchmark::State& state) {
        if (us_.empty()) return;
        std::sort(us_.begin(), us_.end());
        auto at = [&](double q) {
            return us_[std::min(us_.size() - 1, static_cast<std::size_t>(q * us_.size()))];
        };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }

  private:
    std::vector<double> us_;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The preferences file as the game writes it, with the record in it.
const std::string& PrefsText() {
    static const std::string text = [] {
        engine::Json values = engine::Json::object();
        values[UtilityGame::DataCreatePlayerObscured] = {{"s", Record().ToJson()}};
        values[UtilityGame::LanguageSetting] = {{"s", "French"}};
        values[UtilityGame::VolumeMusic] = {{"f", 0.5}};
        return engine::Json({{"version", 1}, {"values", values}}).dump() + "\n";
    }();
    return text;
}

// ---------------------------------------------------------------- serialise and parse

void Serialise_Ours(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Record().ToJson();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(Serialise_Ours)->Unit(benchmark::kMicrosecond);

void Serialise_Nlohmann(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = PeerTree(Record()).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(Serialise_Nlohmann)->Unit(benchmark::kMicrosecond);

// The peer's dump alone, of a tree built once.
void Dump_Nlohmann(benchmark::State& state) {
    const engine::Json tree = PeerTree(Record());
    for (auto _ : state) {
        std::string text = tree.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(Dump_Nlohmann)->Unit(benchmark::kMicrosecond);

void Parse_Ours(benchmark::State& state) {
    const std::string text = Record().ToJson();
    for (auto _ : state) {
        DataCreatePlayer r = DataCreatePlayer::FromJson(text);
        benchmark::DoNotOptimize(r.inventoryNew.resources.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Parse_Ours)->Unit(benchmark::kMicrosecond);

void Parse_Nlohmann(benchmark::State& state) {
    const std::string text = Record().ToJson();
    for (auto _ : state) {
        DataCreatePlayer r = PeerRead(text);
        benchmark::DoNotOptimize(r.inventoryNew.resources.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Parse_Nlohmann)->Unit(benchmark::kMicrosecond);

// The floor simdjson itself sets on this machine: its whole-document parser (which picks the
// best kernel for the processor at run time) parsing the same text, then a walk that reads
// every number of every entry, without the checks or the record's containers.
void Parse_SimdjsonDomFloor(benchmark::State& state) {
    const simdjson::padded_string text(Record().ToJson());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::int64_t sum = 0;
        simdjson::dom::element doc = parser.parse(text);
        for (auto [section, entries] : doc["inventoryNew"].get_object())
            for (simdjson::dom::element entry : entries.get_array())
                for (auto [key, value] : entry.get_object()) sum += value.get_int64().value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(simdjson::get_active_implementation()->name());
}
BENCHMARK(Parse_SimdjsonDomFloor)->Unit(benchmark::kMicrosecond);

// The preferences file: every value read, the texts copied out (what the store keeps).
void PrefsParse_Simdjson(benchmark::State& state) {
    const std::string& text = PrefsText();
    for (auto _ : state) {
        std::size_t bytes = 0;
        engine::FastJson json(text);
        for (auto field : json.RootObject()) {
            std::string_view name = json.Key(field);
            engine::FastJson::Value v = field.value_unsafe().value();
            if (name != "values") {
                json.Skip(v);
                continue;
            }
            for (auto item : json.AsObject(v, "values")) {
                std::string key(json.Key(item));
                engine::FastJson::Value entry = item.value_unsafe().value();
                for (auto member : json.AsObject(entry, "entry")) {
                    std::string_view kind = json.Key(member);
                    engine::FastJson::Value m = member.value_unsafe().value();
                    if (kind == "s")
                        bytes += std::string(json.AsString(m)).size() + key.size();
                    else
                        json.Skip(m);
                }
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PrefsParse_Simdjson)->Unit(benchmark::kMicrosecond);

void PrefsParse_Nlohmann(benchmark::State& state) {
    const std::string& text = PrefsText();
    for (auto _ : state) {
        engine::Json doc = engine::Json::parse(text);
        std::size_t bytes = 0;
        for (auto& [key, v] : doc.at("values").items())
            if (v.contains("s")) bytes += v.at("s").get<std::string>().size() + key.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PrefsParse_Nlohmann)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- through the store and disk

// SaveUserData: serialise and store the text (no disk).
void Store_SaveUserData(benchmark::State& state) {
    for (auto _ : state) UtilityGame::SaveUserData(Record());
}
BENCHMARK(Store_SaveUserData)->Unit(benchmark::kMicrosecond);

// The game's whole save: SaveUserData, then the store's atomic write to disk.
void Disk_SaveAndWrite(benchmark::State& state) {
    Percentiles times;
    for (auto _ : state) {
        auto start = Percentiles::Clock::now();
        UtilityGame::SaveUserData(Record());
        if (!engine::Preferences::Save()) state.SkipWithError("Preferences::Save failed");
        times.Add(start);
    }
    times.Report(state);
    std::error_code ec;
    state.counters["prefs_file_bytes"] =
        static_cast<double>(std::filesystem::file_size(engine::Preferences::FilePath(), ec));
}
BENCHMARK(Disk_SaveAndWrite)->Unit(benchmark::kMicrosecond);

// The store's write alone (the record text already stored).
void Disk_WriteOnly(benchmark::State& state) {
    UtilityGame::SaveUserData(Record());
    Percentiles times;
    for (auto _ : state) {
        auto start = Percentiles::Clock::now();
        if (!engine::Preferences::Save()) state.SkipWithError("Preferences::Save failed");
        times.Add(start);
    }
    times.Report(state);
}
BENCHMARK(Disk_WriteOnly)->Unit(benchmark::kMicrosecond);

// LoadDataCreatePlayer: read the text from the store and parse it.
void Store_LoadDataCreatePlayer(benchmark::State& state) {
    UtilityGame::SaveUserData(Record());
    for (auto _ : state) {
        DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
        benchmark::DoNotOptimize(r.inventoryNew.resources.data());
    }
}
BENCHMARK(Store_LoadDataCreatePlayer)->Unit(benchmark::kMicrosecond);

// A start: read the store's file from disk, parse it (simdjson), then load the record from it.
void Disk_ReadAndLoad(benchmark::State& state) {
    UtilityGame::SaveUserData(Record());
    engine::Preferences::Save();
    Percentiles times;
    for (auto _ : state) {
        auto start = Percentiles::Clock::now();
        engine::Preferences::Load();
        DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
        benchmark::DoNotOptimize(r.inventoryNew.resources.data());
        times.Add(start);
    }
    times.Report(state);
}
BENCHMARK(Disk_ReadAndLoad)->Unit(benchmark::kMicrosecond);

// The same start with the peer: the file read, the preferences parsed and the record parsed by
// nlohmann/json.
void Disk_ReadAndLoad_Nlohmann(benchmark::State& state) {
    UtilityGame::SaveUserData(Record());
    engine::Preferences::Save();
    const auto path = engine::Preferences::FilePath();
    Percentiles times;
    for (auto _ : state) {
        auto start = Percentiles::Clock::now();
        engine::Json doc = engine::Json::parse(ReadFile(path));
        DataCreatePlayer r = PeerRead(
            doc.at("values").at(UtilityGame::DataCreatePlayerObscured).at("s").get<std::string>());
        benchmark::DoNotOptimize(r.inventoryNew.resources.data());
        times.Add(start);
    }
    times.Report(state);
}
BENCHMARK(Disk_ReadAndLoad_Nlohmann)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (PeerRead(Record().ToJson()) != Record() ||
        DataCreatePlayer::FromJson(Record().ToJson()) != Record() ||
        PeerTree(Record()).dump() != Record().ToJson()) {
        std::fprintf(stderr, "player_bench: the peer and ours disagree on the record\n");
        return 1;
    }
    engine::HeadlessRun run;
    std::printf("record: %zu bytes of JSON, %zu inventory entries\n", Record().ToJson().size(),
                Record().inventoryNew.resources.size() + Record().inventoryNew.artifacts.size() +
                    Record().inventoryNew.fragments.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
