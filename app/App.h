#pragma once
// App: the harbour command. Reads the flags, answers --help, --version and --reset, and runs the
// game in a window, or headless (asked for, or when no display can be opened, which it says).
//
// Exit status: 0 the run did what was asked; 1 it failed (no level, a level that could not be
// loaded in a headless run, a screenshot or record that cannot be written, a replay that ends
// elsewhere than its record, a missing solver); 2 a bad flag, value or input file, named in the
// message; 3 the game ran, but its last save of the player's record failed (a full disk, a data
// folder that cannot be written, a newer version's file), so what was played since the last good
// save is not on disk.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace harbour {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSaveFailed = 3;

// `args` are the arguments after the program name; `in` answers --reset's question.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         std::istream& in,
         std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

std::string Version();

// The exit status a run's last save gives: kExitOk when it succeeded (or none was made), else
// kExitSaveFailed, with a line on `err` saying why (`saveError`, as the save reported it).
int ReportSave(const std::string& saveError, std::ostream& err);

}  // namespace harbour
