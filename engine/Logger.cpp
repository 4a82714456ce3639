/*
 * Passes every log line through Write, which builds it, echoes it to stderr if its level is high
 * enough, and hands it to the sinks. One process-wide state holds the sinks and echo settings
 * behind a single mutex. Sinks run while that mutex is held, so a sink must not call back into
 * Logger. LogCapture is itself a sink, with its own mutex around the lines it stores.
 */
#include "engine/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/TypeName.h"

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Logger::Sink> sinks;
    int nextId = 1;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Error;
    LogState() {
        // Read once, when the state is first used. The match is case-sensitive, and any other
        // value leaves the echo on at Error.
        if (const char* env = std::getenv("HARBOUR_LOG")) {
            if (!std::strcmp(env, "info"))
                echoLevel = LogLevel::Info;
            else if (!std::strcmp(env, "warning"))
                echoLevel = LogLevel::Warning;
            else if (!std::strcmp(env, "error"))
                echoLevel = LogLevel::Error;
            else if (!std::strcmp(env, "off"))
                echo = false;
        }
    }
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Logger::Write(LogLevel level, std::string_view message, std::string_view context) {
    LogLine line{level, std::string(message), std::string(context)};
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // With the echo level at Error, a Warning is skipped and an Exception is printed.
    if (s.echo && level >= s.echoLevel) {
        std::fprintf(stderr, "[%s] %s%s%s\n", LogLevelName(level), line.message.c_str(),
                     line.context.empty() ? "" : " (",
                     line.context.empty() ? "" : (line.context + ")").c_str());
    }
    // The map runs the sinks in id order, which is the order they were added.
    for (auto& [id, sink] : s.sinks) sink(line);
}

void Logger::Info(std::string_view m, std::string_view c) {
    Write(LogLevel::Info, m, c);
}
void Logger::Warning(std::string_view m, std::string_view c) {
    Write(LogLevel::Warning, m, c);
}
void Logger::Error(std::string_view m, std::string_view c) {
    Write(LogLevel::Error, m, c);
}
void Logger::Exception(std::string_view m, std::string_view c) {
    Write(LogLevel::Exception, m, c);
}
void Logger::Exception(const std::exception& failure, std::string_view c) {
    Write(LogLevel::Exception, DescribeException(failure), c);
}

int Logger::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing an old id twice cannot take out a newer sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Logger::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Logger::SetEchoLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Setting a level also turns the echo back on, even after "off" or SetEcho(false).
    s.echo = true;
    s.echoLevel = level;
}

void Logger::SetEcho(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

std::string DescribeException(const std::exception& failure) {
    // typeid on a reference gives the dynamic type, so a derived exception shows its own name and
    // not std::exception.
    return DemangledName(typeid(failure)) + ": " + failure.what();
}

std::string DescribeCurrentException() {
    try {
        // Rethrows the exception being handled to recover its type. Call this only inside a catch
        // block: with no current exception, a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        return DescribeException(e);
    } catch (...) {
        return "unknown failure";
    }
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : state_(new State) {
    State* st = state_;
    sink_ = Logger::AddSink([st](const LogLine& line) {
        std::lock_guard lock(st->mutex);
        st->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Must come before the delete. RemoveSink waits for the logger's mutex, so once it returns no
    // Write is still using state_.
    Logger::RemoveSink(sink_);
    delete state_;
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    // An empty text is found in every message, so Count(level) counts all lines of that level.
    for (auto& l : state_->lines)
        if (l.level == level && l.message.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::CountExact(LogLevel level, std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    for (auto& l : state_->lines)
        if (l.level == level && l.message == text) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
