/*
 * Turns the argument list into an Options value in one pass from left to right, then checks which
 * flags may stand together. Numbers go through one strict parser that knows the flag's name and
 * range, so a message can quote both. The first problem found is raised as a CommandLineError and
 * no Options comes back. A flag given twice keeps its later value.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>

#include "app/GameRun.h"

namespace harbour {

namespace {

// Reads the whole of `text` as a decimal number from min to max, both included. from_chars skips
// no spaces and takes no leading plus sign, so " 5" and "+5" are refused like any other text.
int ParseCount(const std::string& flag, const std::string& text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const std::string range = " (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    // A whole number too long for the count is one all the same: say that it is too large.
    if (ec == std::errc::result_out_of_range && ptr == end)
        throw CommandLineError(flag + ": " + text + " is too " +
                               (text.starts_with('-') ? "small" : "large") + range);
    // ptr stops at the first character that is no digit: "12abc" parses as 12 but leaves ptr short
    // of the end, so it is refused rather than cut to 12.
    if (ec != std::errc() || ptr != end || text.empty())
        throw CommandLineError(flag + ": not a whole number: '" + text + "'");
    if (value < min || value > max)
        throw CommandLineError(flag + ": " + text + " is out of range" + range);
    return value;
}

// Digits only, with no sign, and false for empty text. It decides whether the word after
// --autoplay is its count; the range is left to ParseCount.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Compares the last four characters without regard to case, so "shot.PNG" passes. The size check
// keeps substr from starting before the text begins.
bool IsPngName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast to unsigned char first.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this flag's value and steps `i` past it, so call it once per
        // flag. `a` stays bound to the flag itself, so messages still name it after the step.
        auto value = [&]() -> const std::string& {
            // A following word that begins with two dashes counts as the next flag, not as a
            // value. One dash is let through: "--frames -5" reaches ParseCount, which reports -5
            // as out of range.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                throw CommandLineError(a + ": needs a value");
            return args[++i];
        };
        // Help does not end the reading: a bad flag later in the list still raises its error.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            // The count is optional, so the next argument is looked at before it is taken.
            // "--autoplay 3" plays 3 levels; "--autoplay --headless" keeps 6 and leaves --headless
            // for the next turn of the loop.
            o.autoplay = 6;
            if (i + 1 < args.size() && IsNumber(args[i + 1]))
                o.autoplay = ParseCount(a, args[++i], 1, 100000000);
        } else if (a == "--screenshot") {
            o.screenshot = value();
            if (!IsPngName(o.screenshot))
                throw CommandLineError("--screenshot: '" + o.screenshot +
                                       "' does not end in .png (the picture is written as PNG)");
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--language") {
            o.language = value();
            // The lookup serves only as a check here; the code is stored as typed, and
            // LanguageForCode ignores case when it is looked up again.
            if (!LanguageForCode(o.language))
                throw CommandLineError("--language: unknown language code '" + o.language +
                                       "' (one of: " + LanguageCodes() + ")");
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--reset") {
            o.reset = true;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--level") {
            o.level = ParseCount(a, value(), 1, 6);
        } else if (a == "--frames") {
            o.frames = ParseCount(a, value(), 0, InputRecord::kMaxFrames);
        } else if (a == "--size") {
            const std::string& s = value();
            // Splits at the first lower-case x: "1080x2340" gives 1080 and 2340. In "10x20x30" the
            // second part is "20x30", which ParseCount would refuse as no whole number.
            auto x = s.find('x');
            if (x == std::string::npos)
                throw CommandLineError("--size: expected WIDTHxHEIGHT, got '" + s + "'");
            o.width = ParseCount("--size", s.substr(0, x), 16, 8192);
            o.height = ParseCount("--size", s.substr(x + 1), 16, 8192);
        } else {
            throw CommandLineError("unknown flag '" + a + "' (see --help)");
        }
    }
    // Flags that exclude each other are compared after the loop, so their order on the command
    // line makes no difference.
    if (!o.record.empty() && !o.replay.empty())
        throw CommandLineError("--record and --replay cannot be used together");
    // Width alone shows that --size was given: it is set together with the height and is at least
    // 16, while 0 means absent. Level and frames are tested for presence, so "--frames 0"
    // conflicts with a replay too.
    if (!o.replay.empty() && (o.level || !o.language.empty() || o.width > 0 || o.frames))
        throw CommandLineError(
            "--replay takes the level, language, screen size and frames from its record; "
            "--level, --language, --size and --frames cannot be given with it");
    if (o.autoplay && !o.replay.empty())
        throw CommandLineError("--autoplay and --replay cannot be used together");
    return o;
}

// The text is one raw string, so defaults, ranges and language codes in it are plain words. A
// change to the limits in ParseCommandLine or to the accepted codes has to be repeated here by
// hand.
std::string Usage() {
    return R"(Usage: harbour [FLAGS]

Plays Harbour: swipe a boat and it sails along its axis; every boat must leave to win a level.
With a display it opens a window; without one (or with --headless) it runs headless.

  --help                 print this text and exit
  --version              print the version and exit
  --headless             run without a window
  --autoplay [N]         play N levels (default 6) with the solver's moves, then exit;
                         exit status 0 only when every level was completed and saved
                         (3 when the last save failed)
                         (on a fresh temporary record unless --data-dir is given)
  --screenshot FILE.png  run headless, then write the last frame to FILE.png
  --level N              start at level N (1 to 6) instead of the saved level, through
                         the boot as a player who had reached it; a win goes on to
                         level N+1 (after level 6 comes level 6 again). The run plays
                         on a copy of the saved record and leaves it as it was, unless
                         --data-dir names the folder to save in
  --frames K             frames to run: headless, before exiting (default 60); in a
                         window, before it closes itself as if closed by hand
  --size WxH             headless: the screen in pixels (default 1080x2340);
                         in a window: its starting size
  --language CODE        play in a language: en fr ja ko zhcn zhtw ru pt id sp vi th,
                         in any case (es is Spanish too); kept as the language
                         setting when one is saved
  --record FILE          write this run's input (touches per frame, seed, screen) to FILE
  --replay FILE          play back a recorded run headless and check that it ends as
                         the recorded run ended (the saved data is not touched)
  --data-dir DIR         keep the saved record in DIR
                         (default $XDG_DATA_HOME/harbour, else ~/.local/share/harbour);
                         a headless run without it, or a run with --level, reads the
                         saved record but leaves it as it was
  --reset                delete the saved record, asking first, and exit
  --yes                  answer yes to --reset's question

In a window: drag a boat with the mouse (or a finger); F11 or Alt+Enter toggles full
screen; closing the window saves.

Environment: HARBOUR_CONTENT=DIR plays the content in DIR instead of the built-in one;
HARBOUR_LOG=info|warning|error|off sets the engine's log lines on stderr;
HARBOUR_FRAME_STATS=1 prints the window's frame figures when it closes.

Exit status: 0 success, 1 the run failed (a headless run: also a level that could not
be loaded), 2 a bad flag, value or file, 3 the game ran but its last save of the record
failed (a full disk, a data folder that cannot be written): what was played since the
last good save is not on disk.
)";
}

}  // namespace harbour
