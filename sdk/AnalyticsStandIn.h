#pragma once
// AnalyticsStandIn: a working local analytics service. The dependency check runs on a worker
// thread, as the real service's does, and reports a configurable status after a short real-time
// delay (or when a test releases it). In a build without threads (the web build; see
// engine/Threads.h), or when the settings ask for it, the check runs on the main thread instead:
// the engine's frame (the service's Update, phase 5) reports each check once its delay of the
// run's real time has passed and it is not held, and the continuation runs there. Lines are stamped
// with the platform's wall clock, so a headless run writes the same file every time. Everything the
// service is sent while collection is enabled is written as one JSON line to a file in the game's
// data folder, one file per run, named by the date and time the run first wrote to it, and the most
// recent records (keepRecords) are kept in memory for inspection:
//
//   <storage>/analytics-2025-03-14_09-26-53.jsonl
//   {"seq":1,"time":"2025-03-14T09:26:53.120Z","kind":"event","name":"stage_end",
//    "params":[{"name":"win","value":"3"}]}
//   {"seq":2,"time":"...","kind":"user_property","name":"number_ads","value":"2"}
//   {"seq":3,"time":"...","kind":"user_id","value":"..."}
//
// Nothing is added to what the caller sends: no device, no location, no identifiers of its own.
// All operations are thread-safe.
//
// Bounded however long a run plays: memory holds a ring of the last keepRecords records, and a
// file that reaches maxFileBytes is closed and the lines go on in a new one (named as a run's
// first file is, by the time of its first line); with the files of earlier runs, at most keepRuns
// files stay in the folder, the oldest going first.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Threads.h"
#include "sdk/AnalyticsSdk.h"

namespace sdk {

struct AnalyticsStandInSettings {
    DependencyStatus checkResult = DependencyStatus::Available;
    double checkSeconds = 0.1;  // real seconds the worker takes before it reports
    bool holdCheck = false;     // the worker waits for ReleaseCheck() before it reports
    bool writeFile = true;
    std::filesystem::path folder;  // where the file goes; the platform's storage folder when empty
    // Files kept in the folder, the one being written included (a run whose file filled up has
    // several): the oldest go first.
    std::size_t keepRuns = 5;
    std::size_t keepRecords = 200;              // records kept in memory, the latest ones
    std::uintmax_t maxFileBytes = 1024 * 1024;  // a file this long is closed for a new one
    // The check completes from the frame (Update) rather than on a worker thread.
    bool mainThread = !engine::kHasThreads;
};

// What the service received, as it wrote it.
struct AnalyticsRecord {
    std::string kind;   // "event", "user_property", "user_id", "screen", "collection"
    std::string name;   // event or property name, screen name
    std::string value;  // property value, user id, screen class, "true"/"false" for collection
    std::vector<AnalyticsParameter> params;  // events only
};

class AnalyticsStandIn : public AnalyticsSdk {
  public:
    explicit AnalyticsStandIn(AnalyticsStandInSettings settings = {});
    ~AnalyticsStandIn() override;

    void CheckAndFixDependenciesAsync(CheckContinuation continuation) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
    void SetUserId(std::string_view userId) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void LogEvent(std::string_view name,
                  const std::vector<AnalyticsParameter>& parameters) override;
    void Shutdown() override;
    // Main thread mode: reports the checks that are due.
    void Update() override;

    // ---- scripting and inspection (tests, tools)
    // Lets every held check, started or still to start, report.
    void ReleaseCheck();
    // Waits until every check started so far has run its continuation; false on timeout. In main
    // thread mode nothing could complete a check while this waited: it reports the checks that
    // are due now, as a frame would, and answers at once.
    bool WaitForChecks(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    int ChecksStarted() const;
    int ChecksCompleted() const;
    bool CollectionEnabled() const;
    // The records kept (the last keepRecords), in arrival order.
    std::vector<AnalyticsRecord> Records() const;
    std::vector<AnalyticsRecord> Events() const;  // records of kind "event", in arrival order
    // Records received since the service was made, kept or not.
    std::int64_t RecordCount() const;
    // The file written to; empty until the first line has been written (or when not writing).
    std::filesystem::path FilePath() const;

    // The JSON form of one record (without the sequence number and time).
    static engine::Json ToJson(const AnalyticsRecord& record);

  private:
    void Worker(CheckContinuation continuation);
    double Now() const;                   // real seconds, by the run's clock when there is one
    void CompleteDueChecks();             // main thread mode
    void Record(AnalyticsRecord record);  // takes mutex_
    void Keep(AnalyticsRecord record);    // mutex_ held
    void WriteLine(const AnalyticsRecord& record);  // mutex_ held
    void OpenFile();                                // mutex_ held
    void RemoveOldFiles();                          // mutex_ held

    AnalyticsStandInSettings settings_;
    // The clock its lines are stamped with: the run's platform (from any thread), else the
    // machine's.
    std::shared_ptr<engine::Platform> clock_;

    mutable std::mutex mutex_;  // everything below
    std::condition_variable changed_;
    bool collectionEnabled_ = true;
    bool released_ = false;
    bool stopping_ = false;
    int checksStarted_ = 0;
    int checksCompleted_ = 0;
    std::vector<std::thread> workers_;
    struct PendingCheck {
        CheckContinuation continuation;
        double started = 0;  // Now() when it was asked for
    };
    std::vector<PendingCheck> pending_;    // main thread mode: checks not yet reported
    std::deque<AnalyticsRecord> records_;  // the last keepRecords
    std::int64_t seq_ = 0;
    std::ofstream file_;
    std::filesystem::path filePath_;
    std::uintmax_t fileBytes_ = 0;  // written to the open file
    bool fileFailed_ = false;
};

}  // namespace sdk
