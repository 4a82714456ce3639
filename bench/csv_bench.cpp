// CsvReader::ParseCsv against libcsv on the same generated sheets of about 50 MB, side by side:
//   ShortCells  - plain cells of 1 to 8 characters, 10 to a row
//   QuotedCells - quoted cells of 200 to 2000 characters holding separators, line breaks and
//                 doubled quotes, 4 to a row
// Both sides build the same result, a vector of rows of std::string cells with the line each row
// begins on (libcsv's side counts the lines in its callbacks), and the sheets avoid
// the few inputs on which the two disagree by design (backslash escapes, empty last cells, blank
// lines), so the results are compared cell by cell before timing. Freeing the result is not timed.
// Throughput is reported as bytes_per_second of sheet text. The libcsvCallbacksOnly rows give
// libcsv's speed with callbacks that build nothing, for reference; the ratio that compares the
// same work is ParseCsv against libcsv.
//
// The line-based readers (CSVReader's line maps and column form, CSVHelper's grouping over line
// maps, CSVSerializer's flat records) run on one plain sheet at sizes from 10 KB to 50 MB; their
// bytes_per_second should stay flat across the sizes, as each reads its text in linear time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/CSVHelper.h"
#include "data/CSVSerializer.h"
#include "data/CsvLineReader.h"
#include "data/CsvObjectReader.h"
#include "engine/Fields.h"

#if HARBOUR_HAVE_LIBCSV
#include <csv.h>
#endif

using Velkor::CsvTools::CsvReader;
using Velkor::CsvTools::CsvRow;
using Velkor::CsvTools::CsvRows;

namespace {

constexpr std::size_t kSheetBytes = 50u << 20;

struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

const std::string& ShortSheet() {
    static const std::string sheet = [] {
        static const char kAlphabet[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
        Random rng;
        std::string s;
        s.reserve(kSheetBytes + 256);
        while (s.size() < kSheetBytes) {
            for (int c = 0; c < 10; ++c) {
                if (c) s.push_back(',');
                const std::uint32_t len = 1 + rng.Below(8);
                for (std::uint32_t i = 0; i < len; ++i)
                    s.push_back(kAlphabet[rng.Below(sizeof kAlphabet - 1)]);
            }
            s.push_back('\n');
        }
        return s;
    }();
    return sheet;
}

const std::string& QuotedSheet() {
    static const std::string sheet = [] {
        Random rng;
        std::string s;
        s.reserve(kSheetBytes + 4096);
        while (s.size() < kSheetBytes) {
            for (int c = 0; c < 4; ++c) {
                if (c) s.push_back(',');
                s.push_back('"');
                const std::uint32_t len = 200 + rng.Below(1801);
                for (std::uint32_t i = 0; i < len; ++i) {
                    const std::uint32_t r = rng.Below(100);
                    if (r < 4)
                        s.push_back(',');
                    else if (r < 6)
                        s.push_back('\n');
                    else if (r < 7)
                        s.append("\"\"");
                    else if (r < 20)
                        s.push_back(' ');
                    else
                        s.push_back(static_cast<char>('a' + rng.Below(26)));
                }
                s.push_back('"');
            }
            s.append("\r\n");
        }
        return s;
    }();
    return sheet;
}

CsvRows ParseHarbour(const std::string& text) {
    return CsvReader::ParseCsv(text, ',');
}

#if HARBOUR_HAVE_LIBCSV
// Builds what ParseCsv returns: the rows of cells and the line each row begins on. libcsv does
// not report lines, so the sink counts them as these sheets allow: one line break ends each row,
// and a cell holds LFs only.
struct LibcsvSink {
    CsvRows rows;
    CsvRow row;
    std::size_t width = 4;
    std::size_t line = 1;       // where the row being read begins
    std::size_t rowBreaks = 0;  // line feeds inside its cells
};

void OnField(void* s, std::size_t len, void* data) {
    auto* sink = static_cast<LibcsvSink*>(data);
    const auto* text = static_cast<const char*>(s);
    sink->rowBreaks += static_cast<std::size_t>(std::count(text, text + len, '\n'));
    sink->row.emplace_back(text, len);
}

void OnRow(int, void* data) {
    auto* sink = static_cast<LibcsvSink*>(data);
    sink->width = sink->row.size();
    sink->rows.push_back(std::move(sink->row));
    sink->rows.lines.push_back(sink->line);
    sink->line += 1 + sink->rowBreaks;
    sink->rowBreaks = 0;
    sink->row = CsvRow();
    sink->row.reserve(sink->width);
}

// libcsv trims spaces and tabs around unquoted fields by default; nothing is trimmed here.
int NoSpace(unsigned char) {
    return 0;
}

CsvRows ParseLibcsv(const std::string& text) {
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) std::abort();
    csv_set_space_func(&parser, NoSpace);
    LibcsvSink sink;
    sink.row.reserve(sink.width);
    if (csv_parse(&parser, text.data(), text.size(), OnField, OnRow, &sink) != text.size()) {
        std::fprintf(stderr, "libcsv: %s\n", csv_strerror(csv_error(&parser)));
        std::abort();
    }
    csv_fini(&parser, OnField, OnRow, &sink);
    csv_free(&parser);
    return std::move(sink.rows);
}

// libcsv's bare speed, for reference: callbacks that build nothing, only count cells and rows.
void CountField(void*, std::size_t, void* data) {
    ++static_cast<std::size_t*>(data)[0];
}
void CountRow(int, void* data) {
    ++static_cast<std::size_t*>(data)[1];
}

void RunLibcsvCallbacks(benchmark::State& state, const std::string& sheet) {
    std::size_t counts[2] = {0, 0};
    for (auto _ : state) {
        counts[0] = counts[1] = 0;
        csv_parser parser;
        if (csv_init(&parser, 0) != 0) std::abort();
        csv_set_space_func(&parser, NoSpace);
        csv_parse(&parser, sheet.data(), sheet.size(), CountField, CountRow, counts);
        csv_fini(&parser, CountField, CountRow, counts);
        csv_free(&parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
    state.counters["cells"] = static_cast<double>(counts[0]);
}
#endif

template <CsvRows (*Parse)(const std::string&)>
void Run(benchmark::State& state, const std::string& sheet) {
    std::size_t cells = 0;
    for (auto _ : state) {
        CsvRows rows = Parse(sheet);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        cells = 0;
        for (auto& r : rows) cells += r.size();
        rows = CsvRows();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_ShortCells_ParseCsv(benchmark::State& s) {
    Run<ParseHarbour>(s, ShortSheet());
}
void BM_QuotedCells_ParseCsv(benchmark::State& s) {
    Run<ParseHarbour>(s, QuotedSheet());
}
BENCHMARK(BM_ShortCells_ParseCsv)->Unit(benchmark::kMillisecond)->Iterations(8);
#if HARBOUR_HAVE_LIBCSV
void BM_ShortCells_libcsv(benchmark::State& s) {
    Run<ParseLibcsv>(s, ShortSheet());
}
void BM_QuotedCells_libcsv(benchmark::State& s) {
    Run<ParseLibcsv>(s, QuotedSheet());
}
BENCHMARK(BM_ShortCells_libcsv)->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_ShortCells_libcsvCallbacksOnly(benchmark::State& s) {
    RunLibcsvCallbacks(s, ShortSheet());
}
void BM_QuotedCells_libcsvCallbacksOnly(benchmark::State& s) {
    RunLibcsvCallbacks(s, QuotedSheet());
}
BENCHMARK(BM_ShortCells_libcsvCallbacksOnly)->Unit(benchmark::kMillisecond)->Iterations(8);
#endif
BENCHMARK(BM_QuotedCells_ParseCsv)->Unit(benchmark::kMillisecond)->Iterations(8);
#if HARBOUR_HAVE_LIBCSV
BENCHMARK(BM_QuotedCells_libcsv)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_QuotedCells_libcsvCallbacksOnly)->Unit(benchmark::kMillisecond)->Iterations(8);
#endif

// ---------------------------------------------------------------- line-based readers

struct BenchRow {
    std::string group;
    int id = 0;
    std::string name;
    float value = 0;
};

// Header group,id,name,value; a new group every 50 lines.
std::string LineSheet(std::size_t bytes) {
    Random rng;
    std::string s = "group,id,name,value\n";
    s.reserve(bytes + 64);
    for (int line = 0; s.size() < bytes; ++line) {
        s += "g" + std::to_string(line / 50) + "," + std::to_string(line) + ",name";
        s += std::to_string(rng.Below(100000)) + "," + std::to_string(rng.Below(1000)) + ".5\n";
    }
    return s;
}

const std::string& LineSheetOf(std::int64_t bytes) {
    static std::vector<std::pair<std::int64_t, std::string>> made;
    for (auto& [size, text] : made)
        if (size == bytes) return text;
    made.emplace_back(bytes, LineSheet(static_cast<std::size_t>(bytes)));
    return made.back().second;
}

void LineSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t kb : {10, 160, 640, 10 << 10, 50 << 10}) b->Arg(kb << 10);
    b->Unit(benchmark::kMillisecond);
}

void BM_Lines_CSVReaderRead(benchmark::State& state) {
    const std::string& sheet = LineSheetOf(state.range(0));
    for (auto _ : state) {
        auto lines = Velkor::CsvTools::CSVReader::Read(sheet);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(BM_Lines_CSVReaderRead)->Apply(LineSizes);

void BM_Lines_CSVReaderReadPro(benchmark::State& state) {
    const engine::TextAsset asset{LineSheetOf(state.range(0)), "bench"};
    for (auto _ : state) {
        auto columns = Velkor::CsvTools::CSVReader::ReadPro(asset);
        benchmark::DoNotOptimize(columns.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset.text.size()));
}
BENCHMARK(BM_Lines_CSVReaderReadPro)->Apply(LineSizes);

void BM_Lines_CSVHelperGroup(benchmark::State& state) {
    const std::string& sheet = LineSheetOf(state.range(0));
    const auto lines = Velkor::CsvTools::CSVReader::Read(sheet);
    for (auto _ : state) {
        auto groups = Velkor::CsvTools::CSVHelper::GetListGroupCSV(lines, "group");
        benchmark::DoNotOptimize(groups.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(BM_Lines_CSVHelperGroup)->Apply(LineSizes);

void BM_Lines_CSVSerializer(benchmark::State& state) {
    const std::string& sheet = LineSheetOf(state.range(0));
    for (auto _ : state) {
        auto rows = Velkor::CsvTools::CSVSerializer::Deserialize<BenchRow>(sheet);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(BM_Lines_CSVSerializer)->Apply(LineSizes);

}  // namespace

HARBOUR_RECORD(BenchRow) {
    r.Field("group", &BenchRow::group);
    r.Field("id", &BenchRow::id);
    r.Field("name", &BenchRow::name);
    r.Field("value", &BenchRow::value);
}

int main(int argc, char** argv) {
#if HARBOUR_HAVE_LIBCSV
    // The comparison only means something if both sides read the same cells.
    for (const std::string* sheet : {&ShortSheet(), &QuotedSheet()}) {
        const CsvRows ours = ParseHarbour(*sheet);
        const CsvRows theirs = ParseLibcsv(*sheet);
        if (ours != theirs || ours.lines != theirs.lines) {
            std::fprintf(stderr, "csv_bench: ParseCsv and libcsv disagree on a generated sheet\n");
            return 1;
        }
    }
#else
    std::fprintf(stderr, "csv_bench: built without libcsv; only ParseCsv is measured\n");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
