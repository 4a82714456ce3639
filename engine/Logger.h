#pragma once
// The engine log: information, warning, error and exception lines handed to sinks.
// Game code writes through Logger; tests capture lines with LogCapture and assert on them.
// Writing is thread-safe (the analytics stand-in logs from its worker thread).
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string message;
    std::string context;  // name of the scene object the line is tied to, or empty
};

class Logger {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view message, std::string_view context = {});
    static void Warning(std::string_view message, std::string_view context = {});
    static void Error(std::string_view message, std::string_view context = {});
    static void Exception(std::string_view message, std::string_view context = {});
    // Writes the failure's kind and message at exception level.
    static void Exception(const std::exception& failure, std::string_view context = {});
    static void Write(LogLevel level, std::string_view message, std::string_view context = {});

    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines at or above this level are echoed to stderr; Error by default, so tests stay quiet.
    // HARBOUR_LOG=info|warning|error|off in the environment sets the level at start-up.
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool on);
};

// The text of a caught failure as the log shows it: its kind, then its message.
std::string DescribeException(const std::exception& failure);
std::string DescribeCurrentException();

// Collects every line written while it is alive.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Lines of the level whose message contains `text`.
    int Count(LogLevel level, std::string_view text = {}) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    // Lines whose message equals `text` exactly.
    int CountExact(LogLevel level, std::string_view text) const;
    void Clear();

  private:
    struct State;
    State* state_;
    int sink_;
};

}  // namespace engine
