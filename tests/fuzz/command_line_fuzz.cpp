// The command line: the bytes are the arguments after the program name, separated by NUL bytes.
// They are read as the harbour reads them; a line that asks for no game run (--help, --version,
// or a bad flag) goes through the whole command as well, with its output kept in memory.
// Promises: the reader refuses with its own error or gives options within the documented ranges,
// and the command answers a refused line with exit status 2 (a bad flag, value or file).
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/InputRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    const std::string_view text = fuzz::Text(data, size);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\0', at);
        if (end == std::string_view::npos) end = text.size();
        args.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (args.size() > 32) return 0;  // a command line is short; longer ones say nothing new

    bool refused = false;
    harbour::Options o;
    try {
        o = harbour::ParseCommandLine(args);
    } catch (const harbour::CommandLineError&) {
        refused = true;
    }
    if (!refused) {
        fuzz::Require(!o.level || (*o.level >= 1 && *o.level <= 6), "--level within 1 to 6");
        fuzz::Require(
            !o.frames || (*o.frames >= 0 && *o.frames <= harbour::InputRecord::kMaxFrames),
            "--frames within its range");
        fuzz::Require(!o.autoplay || *o.autoplay >= 1, "--autoplay at least 1 level");
        fuzz::Require(o.width == 0 ||
                          (o.width >= 16 && o.width <= 8192 && o.height >= 16 && o.height <= 8192),
                      "--size within 16 to 8192 each way");
        fuzz::Require(o.language.empty() || harbour::LanguageForCode(o.language).has_value(),
                      "--language a known code");
    }
    // The whole command, only where it starts no run and touches no saved data.
    if (refused || o.help || o.version) {
        std::ostringstream out, err;
        std::istringstream in;
        const int status = harbour::Main(args, out, err, in);
        fuzz::Require(!refused || status == harbour::kExitUsage, "a refused line exits with 2");
        fuzz::Require(!refused || !err.str().empty(), "a refused line says why");
    }
    return 0;
}
