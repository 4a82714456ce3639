/*
 * Drives the local analytics service under a headless run and compares two views of what it was
 * sent: the records it holds in memory and the JSON lines in the file at FilePath(). A run is set
 * up before the service is made, since the run supplies the storage folder and the wall clock the
 * tests move. Dependency checks report on a worker thread, so tests that need the report call
 * WaitForChecks() before looking at results. Tests that share a folder between runs, or look at
 * what a run leaves behind, let the run go out of scope first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "sdk/AnalyticsStandIn.h"

using namespace engine;
using namespace sdk;

namespace {
// A file that cannot be opened gives an empty vector rather than an error, so callers compare the
// size before they trust the contents.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Json> out;
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}
}  // namespace

TEST(AnalyticsStandIn, WritesOneJsonLinePerRecordToADatedFileInTheDataFolder) {
    HeadlessRun run;
    auto sdk = std::make_shared<AnalyticsStandIn>();
    // One value of each kind: text, integer and floating point. The text "3" and the number 3 are
    // both there so that a mix-up of the two shows in the output.
    sdk->LogEvent("stage_end", {{"win", "3"}, {"stage", std::int64_t{3}}, {"hp", 2.5}});
    sdk->SetUserProperty("number_ads", "2");
    sdk->SetUserId("player-7");
    sdk->SetCurrentScreen("Home", "HomeController");

    const auto path = sdk->FilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), run.Storage());
    // regex_match has to cover the whole name, so an extra suffix or prefix fails too.
    EXPECT_TRUE(
        std::regex_match(path.filename().string(),
                         std::regex(R"(analytics-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.jsonl)")))
        << path;

    auto lines = ReadLines(path);
    // Stops the test here on a wrong count, because the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Numbering starts at 1: the line at index 0 carries seq 1, the last one seq 4.
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_TRUE(lines[i]["time"].is_string());
    }
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "stage_end");
    // Comparing the dumped text pins the order of the parameters as well as their types: "3" stays
    // quoted, 3 and 2.5 do not.
    EXPECT_EQ(
        lines[0]["params"].dump(),
        R"([{"name":"win","value":"3"},{"name":"stage","value":3},{"name":"hp","value":2.5}])");
    EXPECT_EQ(lines[1]["kind"], "user_property");
    EXPECT_EQ(lines[1]["name"], "number_ads");
    EXPECT_EQ(lines[1]["value"], "2");
    EXPECT_EQ(lines[2]["kind"], "user_id");
    EXPECT_EQ(lines[2]["value"], "player-7");
    EXPECT_EQ(lines[3]["kind"], "screen");
    // Only what was sent: no device, location or identifiers of the service's own.
    for (auto& l : lines) {
        for (auto& [key, value] : l.items()) {
            EXPECT_TRUE(key == "seq" || key == "time" || key == "kind" || key == "name" ||
                        key == "value" || key == "params" || key == "class")
                << key;
        }
    }
}

TEST(AnalyticsStandIn, EachRunWritesItsOwnFile) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("harbour-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::path first, second;
    // Each pass ends its run before the next one starts, and both write to the same folder, so
    // only the file name can keep them apart.
    for (auto* out : {&first, &second}) {
        RunSettings settings;
        settings.storageFolder = folder;
        HeadlessRun run(settings);
        auto sdk = AnalyticsSdk::Current();  // the default service of the run
        sdk->LogEvent("app_open", {});
        *out = std::static_pointer_cast<AnalyticsStandIn>(sdk)->FilePath();
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadLines(first).size(), 1u);
    EXPECT_EQ(ReadLines(second).size(), 1u);
    std::filesystem::remove_all(folder);
}

TEST(AnalyticsStandIn, DisabledCollectionKeepsNothing) {
    HeadlessRun run;
    auto sdk = std::make_shared<AnalyticsStandIn>();
    sdk->SetAnalyticsCollectionEnabled(false);
    sdk->LogEvent("dropped", {});
    sdk->SetUserId("dropped");
    sdk->SetAnalyticsCollectionEnabled(true);
    sdk->LogEvent("kept", {});
    auto records = sdk->Records();
    // Switching collection off and on is itself recorded: off, on and "kept" make three, and the
    // two calls in between leave nothing.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "collection");
    EXPECT_EQ(records[1].kind, "collection");
    EXPECT_EQ(records[2].name, "kept");
    EXPECT_EQ(ReadLines(sdk->FilePath()).size(), 3u);
}

TEST(AnalyticsStandIn, TheCheckReportsItsStatusOnAWorkerThread) {
    HeadlessRun run;
    AnalyticsStandInSettings s;
    s.checkSeconds = 0.001;
    s.checkResult = DependencyStatus::UnavailableUpdating;
    auto sdk = std::make_shared<AnalyticsStandIn>(s);
    // Both start at values the check must change, so a continuation that never ran fails the
    // expectations below. They are atomic because the worker writes them.
    std::atomic<bool> onMain{true};
    std::atomic<int> status{-1};
    const auto main = std::this_thread::get_id();
    sdk->CheckAndFixDependenciesAsync([&](DependencyStatus st) {
        onMain = std::this_thread::get_id() == main;
        status = static_cast<int>(st);
    });
    ASSERT_TRUE(sdk->WaitForChecks());
    EXPECT_FALSE(onMain);
    EXPECT_EQ(status, static_cast<int>(DependencyStatus::UnavailableUpdating));
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableUpdating), "UnavailableUpdating");
}

TEST(AnalyticsStandIn, AHeldCheckIsDroppedWhenTheRunEnds) {
    std::atomic<bool> called{false};
    std::weak_ptr<AnalyticsSdk> weak;
    {
        // Locals go in reverse order: the test's own pointer first, then the run. After that only
        // the installed service and the continuation can keep the object alive.
        HeadlessRun run;
        AnalyticsStandInSettings s;
        s.holdCheck = true;
        auto sdk = std::make_shared<AnalyticsStandIn>(s);
        AnalyticsSdk::Install(sdk);
        weak = sdk;
        // The continuation owns the service that holds it, a cycle that ends only when the pending
        // continuation is destroyed.
        sdk->CheckAndFixDependenciesAsync(
            [&, keep = std::shared_ptr<AnalyticsSdk>(sdk)](DependencyStatus) { called = true; });
    }
    // The run shut the service down: the worker ended without reporting, and let go of it.
    EXPECT_FALSE(called);
    EXPECT_TRUE(weak.expired());
}

TEST(AnalyticsStandIn, AFailingContinuationIsLoggedNotFatal) {
    HeadlessRun run;
    LogCapture log;
    AnalyticsStandInSettings s;
    s.checkSeconds = 0;
    auto sdk = std::make_shared<AnalyticsStandIn>(s);
    sdk->CheckAndFixDependenciesAsync([](DependencyStatus) { throw std::runtime_error("boom"); });
    // A continuation that throws still counts as finished, otherwise this wait would not succeed.
    // An exception that left the thread's function would end the whole process.
    ASSERT_TRUE(sdk->WaitForChecks());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

// Texts from game code need not be UTF-8: their bad bytes are written as U+FFFD, the record is
// kept as it was given, and nothing is raised into the caller.
TEST(AnalyticsStandIn, TextThatIsNotUtf8IsWrittenWithReplacementsAndNeverRaises) {
    HeadlessRun run;
    auto sdk = std::make_shared<AnalyticsStandIn>();
    // E9 opens a multi-byte sequence but a space follows it, and FF and FE never occur in UTF-8:
    // three bad bytes in all.
    const std::string bad = "caf\xE9 \xFF\xFE";
    ASSERT_NO_THROW(sdk->LogEvent(bad, {{"where", bad}, {"n", std::int64_t{1}}}));
    ASSERT_NO_THROW(sdk->SetUserProperty("name", bad));
    ASSERT_NO_THROW(sdk->SetCurrentScreen(bad, bad));
    sdk->LogEvent("after", {});
    auto lines = ReadLines(sdk->FilePath());
    ASSERT_EQ(lines.size(), 4u);
    // EF BF BD is U+FFFD in UTF-8. Each bad byte gets one of its own, and the space between them
    // survives.
    EXPECT_EQ(lines[0]["name"], "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[0]["params"][0]["value"], "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[3]["name"], "after");
    auto records = sdk->Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, bad);
}

// Each run writes a file of its own; the oldest go, so that the files of the last few runs stay.
TEST(AnalyticsStandIn, OnlyTheFilesOfTheLastFewRunsAreKept) {
    namespace fs = std::filesystem;
    const auto folder =
        fs::temp_directory_path() / ("harbour-analytics-keep-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> old;
    // Index 0 is ten days old and index 6 four days old. Names and write times give the same
    // order, so the test holds whichever of them decides the age.
    for (int i = 0; i < 7; ++i) {
        old.push_back(folder / ("analytics-2020-01-0" + std::to_string(i + 1) + "_00-00-00.jsonl"));
        // The temporary stream closes at the end of this statement, so no late write disturbs the
        // time set next.
        std::ofstream(old.back()) << "{}\n";
        fs::last_write_time(old.back(), now - std::chrono::hours(24 * (10 - i)));
    }
    std::ofstream(folder / "notes.jsonl") << "{}";  // not the service's
    RunSettings settings;
    settings.storageFolder = folder;
    AnalyticsStandInSettings s;
    s.folder = folder;
    s.keepRuns = 3;
    {
        HeadlessRun run(settings);
        auto sdk = std::make_shared<AnalyticsStandIn>(s);
        sdk->LogEvent("app_open", {});
        EXPECT_TRUE(fs::exists(sdk->FilePath()));
    }
    int kept = 0;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("analytics-", 0) == 0) ++kept;
    // The current run's file counts toward keepRuns: of eight files, the new one, old[6] and
    // old[5] stay, and old[4] is the newest to go.
    EXPECT_EQ(kept, 3);
    EXPECT_TRUE(fs::exists(old[6]));
    EXPECT_TRUE(fs::exists(old[5]));
    EXPECT_FALSE(fs::exists(old[4]));
    EXPECT_FALSE(fs::exists(old[0]));
    EXPECT_TRUE(fs::exists(folder / "notes.jsonl"));
    fs::remove_all(folder);
}

// However long a run plays, the service holds a bounded number of records and of bytes on disk:
// the latest records stay in memory, a full file is closed for a new one, and the oldest files
// go once there are more than keepRuns.
TEST(AnalyticsStandIn, MemoryAndFilesStayBoundedOverALongRun) {
    namespace fs = std::filesystem;
    HeadlessRun run;
    AnalyticsStandInSettings s;
    s.keepRecords = 4;
    s.maxFileBytes = 600;
    s.keepRuns = 3;
    auto sdk = std::make_shared<AnalyticsStandIn>(s);
    constexpr int kEvents = 100;
    std::vector<fs::path> files;
    for (int i = 0; i < kEvents; ++i) {
        sdk->LogEvent("stage_end", {{"win", std::to_string(i)}});
        // Notes each new path once, in the order the files were opened, which the sequence check
        // below relies on.
        if (files.empty() || files.back() != sdk->FilePath()) files.push_back(sdk->FilePath());
        run.Platform().AdvanceWallClock(1);  // a new file has a name of its own
    }
    // The count covers everything logged, while Records() holds only the last four: "96" to "99".
    EXPECT_EQ(sdk->RecordCount(), kEvents);
    const auto kept = sdk->Records();
    ASSERT_EQ(kept.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::get<std::string>(kept[i].params.at(0).value),
                  std::to_string(kEvents - 4 + i));

    // With three files or fewer nothing would have to be deleted, and the count on disk would
    // prove nothing.
    EXPECT_GT(files.size(), 3u) << "the file was rotated";
    int onDisk = 0;
    // Carried from file to file, so the numbers must keep rising across a rotation too. The first
    // surviving line may start well above 1, as the files before it are gone.
    std::int64_t lastSeq = 0;
    for (const fs::path& file : files) {
        if (!fs::exists(file)) continue;
        ++onDisk;
        EXPECT_LE(fs::file_size(file), s.maxFileBytes + 200) << file;  // one line past the limit
        for (const Json& line : ReadLines(file)) {
            EXPECT_GT(line["seq"].get<std::int64_t>(), lastSeq) << "lines go on in order";
            lastSeq = line["seq"].get<std::int64_t>();
        }
    }
    EXPECT_EQ(onDisk, 3);
    EXPECT_EQ(lastSeq, kEvents) << "the newest file holds the latest line";
}
