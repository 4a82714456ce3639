#pragma once
// CommandLine: the flags of the harbour executable, read into one plain struct. Reading never
// touches the engine, so every error comes back before anything starts: a bad flag or value is a
// CommandLineError whose message names it.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harbour {

struct CommandLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<int> autoplay;  // levels to play; set by --autoplay [N]
    std::string screenshot;       // PNG to write after the frames have run
    std::string record;           // input record to write
    std::string replay;           // input record to play back
    std::string language;         // a language code such as "fr" or "zhcn"
    std::string dataDir;          // where the saved record lives
    bool reset = false;
    bool yes = false;
    std::optional<int> level;   // the level to load instead of the saved one
    std::optional<int> frames;  // frames to run before the screenshot
    int width = 0;              // --size WxH, pixels; 0 when not given
    int height = 0;
};

// Reads the arguments after the program name.
Options ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string Usage();

}  // namespace harbour
