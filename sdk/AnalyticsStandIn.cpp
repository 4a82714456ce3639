/*
 * Keeps a local record of analytics calls and simulates the dependency check that precedes them.
 * Each call becomes a record that passes through Record, which numbers it, keeps it in a bounded
 * queue and appends it as a JSON line; the collection switch follows the same steps by its own
 * route. Checks finish either on a worker thread each or from Update, and both ways count into the
 * same two counters that WaitForChecks compares. One mutex guards the records, file and check
 * state, while settings_ and clock_ are fixed in the constructor and read without it.
 */
#include "sdk/AnalyticsStandIn.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Platform.h"

namespace sdk {

using namespace engine;

namespace {
// "2025-03-14T09:26:53.120Z" of microseconds since 1970 (UTC), or the same calendar fields of a
// local reading for the file name.
std::tm Calendar(std::int64_t micros) {
    std::int64_t seconds = micros / 1000000;
    // Division truncates towards zero, so a time before 1970 needs one second less: -1 microsecond
    // gives 0, corrected to -1, which is 23:59:59 on 31 December 1969.
    if (micros % 1000000 < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

std::string UtcStamp(const WallClock& now) {
    const std::tm tm = Calendar(now.utcMicroseconds);
    // Adding a full second before the second modulo keeps the milliseconds within 0 to 999 before
    // 1970 too: -1 becomes 999999, then 999.
    const int ms = static_cast<int>(((now.utcMicroseconds % 1000000) + 1000000) % 1000000 / 1000);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

std::string LocalFileStamp(const WallClock& now) {
    // The reading is already shifted to local time, so Calendar's UTC conversion only splits it
    // into fields and no time zone is applied twice.
    const std::tm tm = Calendar(now.LocalMicroseconds());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
}  // namespace

AnalyticsStandIn::AnalyticsStandIn(AnalyticsStandInSettings settings)
    : settings_(std::move(settings)) {
    if (Engine::Running()) {
        clock_ = Engine::SharedPlatform();
        if (settings_.folder.empty()) settings_.folder = clock_->GetStorage().Folder();
    }
    // With neither a caller's folder nor a running engine to supply one, records stay in memory
    // only.
    if (settings_.folder.empty()) settings_.writeFile = false;
}

AnalyticsStandIn::~AnalyticsStandIn() {
    Shutdown();
}

// Only differences between two readings matter. The clock is chosen once, in the constructor, so
// readings from different clocks are never subtracted.
double AnalyticsStandIn::Now() const {
    if (clock_) return clock_->RealTime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AnalyticsStandIn::CheckAndFixDependenciesAsync(CheckContinuation continuation) {
    std::lock_guard lock(mutex_);
    ++checksStarted_;
    if (settings_.mainThread) {
        if (!stopping_) pending_.push_back({std::move(continuation), Now()});
        return;
    }
    // The thread owns the continuation; whatever it keeps alive is let go on that thread, after
    // Worker has finished with this object.
    workers_.emplace_back(&AnalyticsStandIn::Worker, this, std::move(continuation));
}

void AnalyticsStandIn::Worker(CheckContinuation continuation) {
    DependencyStatus status;
    bool dropped = false;
    {
        std::unique_lock lock(mutex_);
        // The hold comes first and the delay after it, so a held worker still takes checkSeconds
        // once released. In main thread mode the delay counts from the request instead.
        changed_.wait(lock, [&] { return stopping_ || !settings_.holdCheck || released_; });
        if (!stopping_ && settings_.checkSeconds > 0) {
            changed_.wait_for(lock, std::chrono::duration<double>(settings_.checkSeconds),
                              [&] { return stopping_; });
        }
        dropped = stopping_;
        status = settings_.checkResult;
    }
    // The continuation runs with mutex_ free, because it may call back into the service and the
    // mutex is not recursive.
    if (!dropped && continuation) {
        try {
            continuation(status);
        } catch (...) {
            Logger::Exception("[Analytics] dependency check continuation failed: " +
                              DescribeCurrentException());
        }
    }
    {
        // A dropped check counts as completed as well; otherwise WaitForChecks would sit out its
        // whole timeout.
        std::lock_guard lock(mutex_);
        ++checksCompleted_;
    }
    changed_.notify_all();
}

void AnalyticsStandIn::Update() {
    if (settings_.mainThread) CompleteDueChecks();
}

// Each due check is taken off the list before its continuation runs, so a continuation that
// starts another check (or shuts the service down) finds the list in order, and each check
// reports once.
void AnalyticsStandIn::CompleteDueChecks() {
    // Every pass searches again from the front with a fresh time, since the continuation just run
    // may have changed pending_ and left any iterator into it invalid.
    for (;;) {
        PendingCheck check;
        DependencyStatus status;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            const double now = Now();
            auto due = std::find_if(pending_.begin(), pending_.end(), [&](const PendingCheck& c) {
                return (!settings_.holdCheck || released_) &&
                       now - c.started >= settings_.checkSeconds;
            });
            if (due == pending_.end()) return;
            check = std::move(*due);
            pending_.erase(due);
            status = settings_.checkResult;
        }
        if (check.continuation) {
            try {
                check.continuation(status);
            } catch (...) {
                Logger::Exception("[Analytics] dependency check continuation failed: " +
                                  DescribeCurrentException());
            }
        }
        std::lock_guard lock(mutex_);
        ++checksCompleted_;
    }
}

// Both lists are swapped out under the lock, so a second call, such as the destructor's, finds
// nothing left to do. Joining happens after the lock is released, because a worker needs mutex_ to
// finish.
void AnalyticsStandIn::Shutdown() {
    std::vector<std::thread> workers;
    std::vector<PendingCheck> pending;  // continuations not yet begun are dropped
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
        pending.swap(pending_);
        // Dropped checks are counted here: with three started, one completed and two pending, the
        // count reaches 3.
        checksCompleted_ += static_cast<int>(pending.size());
    }
    changed_.notify_all();
    for (auto& t : workers) {
        if (!t.joinable()) continue;
        // The last owner may let go of the service from inside a continuation.
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

void AnalyticsStandIn::ReleaseCheck() {
    {
        std::lock_guard lock(mutex_);
        // Nothing sets this back, so checks started later are not held either.
        released_ = true;
    }
    changed_.notify_all();
}

bool AnalyticsStandIn::WaitForChecks(std::chrono::milliseconds timeout) {
    if (settings_.mainThread) {
        CompleteDueChecks();
        std::lock_guard lock(mutex_);
        return checksCompleted_ >= checksStarted_;
    }
    std::unique_lock lock(mutex_);
    // The predicate reads checksStarted_ afresh, so a check started during the wait is waited for
    // too.
    return changed_.wait_for(lock, timeout, [&] { return checksCompleted_ >= checksStarted_; });
}

int AnalyticsStandIn::ChecksStarted() const {
    std::lock_guard lock(mutex_);
    return checksStarted_;
}

int AnalyticsStandIn::ChecksCompleted() const {
    std::lock_guard lock(mutex_);
    return checksCompleted_;
}

bool AnalyticsStandIn::CollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collectionEnabled_;
}

std::vector<AnalyticsRecord> AnalyticsStandIn::Records() const {
    std::lock_guard lock(mutex_);
    return {records_.begin(), records_.end()};
}

std::int64_t AnalyticsStandIn::RecordCount() const {
    std::lock_guard lock(mutex_);
    // This is also the number given to the latest record. After 250 records with keepRecords at
    // 200 it answers 250, while Records returns 200.
    return seq_;
}

std::vector<AnalyticsRecord> AnalyticsStandIn::Events() const {
    std::lock_guard lock(mutex_);
    std::vector<AnalyticsRecord> out;
    for (auto& r : records_)
        if (r.kind == "event") out.push_back(r);
    return out;
}

std::filesystem::path AnalyticsStandIn::FilePath() const {
    std::lock_guard lock(mutex_);
    return filePath_;
}

// Does not go through Record, which would drop the very record that says collection was turned
// off.
void AnalyticsStandIn::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collectionEnabled_ = enabled;
    AnalyticsRecord r{"collection", "", enabled ? "true" : "false", {}};
    ++seq_;
    // Written before Keep, which takes the record over by move.
    if (settings_.writeFile) WriteLine(r);
    Keep(std::move(r));
}

void AnalyticsStandIn::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    Record({"screen", std::string(screenName), std::string(screenClass), {}});
}

void AnalyticsStandIn::SetUserId(std::string_view userId) {
    Record({"user_id", "", std::string(userId), {}});
}

void AnalyticsStandIn::SetUserProperty(std::string_view name, std::string_view value) {
    Record({"user_property", std::string(name), std::string(value), {}});
}

void AnalyticsStandIn::LogEvent(std::string_view name,
                                const std::vector<AnalyticsParameter>& parameters) {
    Record({"event", std::string(name), "", parameters});
}

void AnalyticsStandIn::Record(AnalyticsRecord record) {
    std::lock_guard lock(mutex_);
    if (!collectionEnabled_) return;  // a disabled service keeps nothing
    ++seq_;
    // Kept first: a line that cannot be written still leaves the record.
    Keep(std::move(record));
    // back() is valid even when keepRecords is 0, because Keep leaves at least one record.
    if (settings_.writeFile) WriteLine(records_.back());
}

void AnalyticsStandIn::Keep(AnalyticsRecord record) {
    records_.push_back(std::move(record));
    while (records_.size() > std::max<std::size_t>(settings_.keepRecords, 1)) records_.pop_front();
}

Json AnalyticsStandIn::ToJson(const AnalyticsRecord& r) {
    Json j;
    j["kind"] = r.kind;
    if (r.kind == "event") {
        j["name"] = r.name;
        Json params = Json::array();
        for (auto& p : r.params) {
            Json pj;
            pj["name"] = p.name;
            // The value is assigned in whatever type the variant holds, not converted to text
            // first.
            std::visit([&](const auto& v) { pj["value"] = v; }, p.value);
            params.push_back(std::move(pj));
        }
        j["params"] = std::move(params);
    } else if (r.kind == "user_property") {
        j["name"] = r.name;
        j["value"] = r.value;
    } else if (r.kind == "user_id") {
        j["value"] = r.value;
    } else if (r.kind == "screen") {
        j["name"] = r.name;
        j["class"] = r.value;
    } else if (r.kind == "collection") {
        j["enabled"] = r.value == "true";
    }
    return j;
}

void AnalyticsStandIn::OpenFile() {
    const WallClock now = clock_ ? clock_->WallTime() : SystemWallClock();
    std::error_code ec;
    // An error here is not checked; if the folder cannot be used, opening the file below fails and
    // reports it.
    std::filesystem::create_directories(settings_.folder, ec);
    const std::string stem = "analytics-" + LocalFileStamp(now);
    auto path = settings_.folder / (stem + ".jsonl");
    // A second file within the same second gets "-2", then "-3", so an existing file is not
    // truncated. An error from exists yields false and ends the loop.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = settings_.folder / (stem + "-" + std::to_string(n) + ".jsonl");
    // Runs before the new file exists, so that file is neither counted nor removed.
    RemoveOldFiles();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        // This stays set, so later records skip the file without trying or logging again.
        fileFailed_ = true;
        Logger::Error("[Analytics] cannot write the analytics file " + path.string() +
                      "; events are kept in memory only");
        return;
    }
    filePath_ = path;
    fileBytes_ = 0;
}

// One file per run: the oldest are removed so that, with this run's, at most keepRuns remain.
void AnalyticsStandIn::RemoveOldFiles() {
    namespace fs = std::filesystem;
    // The time comes first in the pair, so sorting puts the oldest file first and settles equal
    // times by path.
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(settings_.folder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("analytics-", 0) != 0 || it->path().extension() != ".jsonl") continue;
        std::error_code timeError;
        auto when = fs::last_write_time(it->path(), timeError);
        if (!timeError) files.emplace_back(when, it->path());
    }
    // The test for zero prevents the unsigned subtraction from wrapping to a huge number.
    const std::size_t keepOld = settings_.keepRuns > 0 ? settings_.keepRuns - 1 : 0;
    if (files.size() <= keepOld) return;
    std::sort(files.begin(), files.end());
    // With keepRuns 5 and seven files found, keepOld is 4 and indices 0 to 2 are removed, leaving
    // four beside the new one.
    for (std::size_t i = 0; i + keepOld < files.size(); ++i) {
        std::error_code removeError;
        fs::remove(files[i].second, removeError);
    }
}

void AnalyticsStandIn::WriteLine(const AnalyticsRecord& record) {
    if (fileFailed_) return;
    // The size is checked before writing, so a line is never split between files and the last one
    // may take a file past maxFileBytes.
    if (file_.is_open() && fileBytes_ >= settings_.maxFileBytes) {
        file_.close();  // full: the lines go on in a new file
        file_.clear();
    }
    if (!file_.is_open()) {
        OpenFile();
        if (fileFailed_) return;
    }
    Json line;
    line["seq"] = seq_;
    line["time"] = UtcStamp(clock_ ? clock_->WallTime() : SystemWallClock());
    const Json body = ToJson(record);
    for (auto& [k, v] : body.items()) line[k] = v;
    // Texts come from game code and may hold bytes that are not UTF-8: they are written as
    // U+FFFD rather than failing the line.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    file_ << text << '\n';
    // Flushing each line puts it in the file at once and lets the check below see a write failure
    // on the line that caused it.
    file_.flush();
    fileBytes_ += text.size() + 1;
    if (!file_) {
        fileFailed_ = true;
        Logger::Error("[Analytics] writing the analytics file " + filePath_.string() +
                      " failed; events are kept in memory only");
    }
}

}  // namespace sdk
