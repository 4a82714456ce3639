/*
 * Turns the command line into one run of the game and its result into an exit status. Main settles
 * the requests that need no run first (help, version, reset), checks the output files, then fills
 * a headless job before it chooses a mode. Autoplay comes before replay, replay before the plain
 * headless run or the window. The job is ready before a window is tried, so a missing display can
 * fall through to the headless run. Bad input ends with kExitUsage, a run that fails with
 * kExitFailed, and a failed last save with kExitSaveFailed.
 */
#include "app/App.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Autoplay.h"
#include "app/AutoplayDriver.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "app/InputRecord.h"
#include "app/desktop/DesktopFrontEnd.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "flow/GameManager.h"
#include "player/UtilityGame.h"

#ifndef HARBOUR_VERSION
// Used when the build defines no version. A build that does must define a quoted string, since
// Version() returns it as a std::string.
#define HARBOUR_VERSION "0.0.0"
#endif

namespace harbour {

namespace {

// Zero-padded to 16 digits so that two end states line up when compared by eye: 255 gives
// "00000000000000ff". The buffer needs 17 characters with the terminator.
std::string Hex(std::uint64_t h) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

// One non-empty variable is enough. A variable that is set but empty counts as not set.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// --reset: deletes the player record (and its kept-aside copy) from the saved data, keeping the
// settings (language, volumes). Asks first unless --yes.
int Reset(const std::filesystem::path& dataDir, bool yes, std::ostream& out, std::ostream& err,
          std::istream& in) {
    const std::filesystem::path file = dataDir / kSavedDataFile;
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined is treated like a
    // missing record, and the engine is not started.
    if (!std::filesystem::exists(file, ec)) {
        out << "harbour: --reset: there is no saved record in " << dataDir.string() << "\n";
        return kExitOk;
    }
    if (!yes) {
        out << "Delete the saved record (the level reached and the inventory) in " << file.string()
            << "? [y/N] " << std::flush;
        std::string answer;
        std::getline(in, answer);
        // Only these four spellings delete. An empty line or the end of the input leaves the
        // answer empty and keeps the record, so a script without input has to pass --yes.
        if (answer != "y" && answer != "Y" && answer != "yes" && answer != "YES") {
            out << "harbour: --reset: kept the saved record\n";
            return kExitOk;
        }
    }
    // Preferences works on the running engine's storage, so a headless engine is started on the
    // data folder just for this. The keys are deleted and saved between Start and Stop, which
    // leaves the other preferences in the file.
    engine::HeadlessSettings hs;
    hs.storageFolder = dataDir;
    engine::RunSettings settings;
    settings.platform = std::make_shared<engine::HeadlessPlatform>(hs);
    engine::Engine::Start(settings);
    engine::Preferences::DeleteKey(UtilityGame::DataCreatePlayerObscured);
    engine::Preferences::DeleteKey(UtilityGame::DataCreatePlayerBackup);
    // The result is kept until the engine has stopped, so the failure path below stops it as well.
    const bool saved = engine::Preferences::Save();
    engine::Engine::Stop();
    if (!saved) {
        err << "harbour: --reset: could not write " << file.string() << "\n";
        return kExitFailed;
    }
    out << "harbour: deleted the saved record in " << file.string() << "\n";
    return kExitOk;
}

// A file the run will write (--screenshot, --record) must go into a folder that is there, and must
// not be a folder itself; said before the run starts, as a bad value (exit status 2).
std::string OutputFileProblem(const char* flag, const std::string& file) {
    // An empty name means the flag was not given. An empty result means there is no problem.
    if (file.empty()) return "";
    std::error_code ec;
    const std::filesystem::path path(file);
    if (std::filesystem::is_directory(path, ec))
        return std::string(flag) + ": '" + file + "' is a folder; give a file name in it";
    // A bare name such as "shot.png" has no parent path and goes to the current folder, so it
    // passes. For "out/shot.png" the folder "out" must already exist, as it is not created here.
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return std::string(flag) + ": cannot write '" + file + "': there is no folder '" +
               folder.string() + "'";
    return "";
}

// Reports what was written before judging the run, so a screenshot is announced even when the
// level failed to load.
int Headless(const HeadlessJob& job, std::ostream& out, std::ostream& err) {
    HeadlessResult r = RunHeadless(job);
    if (!job.screenshot.empty()) {
        out << "harbour: wrote " << job.screenshot << " (" << r.picture.x << "x" << r.picture.y
            << ", " << r.shownScene << ", " << r.frames << " frames)\n";
        if (r.stats.unknownGlyphs > 0)
            err << "harbour: warning: the picture shows " << r.stats.unknownGlyphs
                << " glyphs no installed font has\n";
    } else {
        out << "harbour: played " << r.frames << " frames of " << r.shownScene << " headless\n";
    }
    if (!job.record.empty()) out << "harbour: wrote the input record " << job.record << "\n";
    // A level that failed to load outranks a failed save: this returns before ReportSave is asked.
    if (r.failedLevel) {
        err << "harbour: " << GameManager::LevelSceneName(*r.failedLevel)
            << " could not be loaded (the log above says where); the game showed its error "
               "screen\n";
        return kExitFailed;
    }
    return ReportSave(r.saveError, err);
}

}  // namespace

std::string Version() {
    return HARBOUR_VERSION;
}

int ReportSave(const std::string& saveError, std::ostream& err) {
    if (saveError.empty()) return kExitOk;
    err << "harbour: the last save of the record failed (" << saveError
        << "); what was played since the last good save is not on disk\n";
    return kExitSaveFailed;
}

// The order of the early exits is part of the behaviour: --help wins over --version, and both work
// without a usable data folder because they return before it is looked up.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         std::istream& in, std::chrono::steady_clock::time_point started) {
    Options o;
    try {
        o = ParseCommandLine(args);
    } catch (const CommandLineError& e) {
        err << "harbour: " << e.what() << "\n";
        return kExitUsage;
    }
    if (o.help) {
        out << Usage();
        return kExitOk;
    }
    if (o.version) {
        out << "harbour " << Version() << "\n";
        return kExitOk;
    }

    std::filesystem::path dataDir, contentRoot;
    // A RunError here means the folders could not be settled, and it counts as a usage error. The
    // same type thrown by a run further down gives kExitFailed.
    try {
        dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
        contentRoot = ContentRoot();
    } catch (const RunError& e) {
        err << "harbour: " << e.what() << "\n";
        return kExitUsage;
    }
    std::optional<engine::SystemLanguage> language;
    if (!o.language.empty()) language = LanguageForCode(o.language);

    // Comes before the output file checks, so --reset ignores --screenshot and --record.
    if (o.reset) return Reset(dataDir, o.yes, out, err, in);
    // The pairs hold references to the option strings, which live in o for the whole of Main.
    for (const auto& [flag, file] :
         {std::pair<const char*, const std::string&>{"--screenshot", o.screenshot},
          {"--record", o.record}})
        if (const std::string problem = OutputFileProblem(flag, file); !problem.empty()) {
            err << "harbour: " << problem << "\n";
            return kExitUsage;
        }

    try {
        HeadlessJob job;
        job.dataDir = dataDir;
        job.contentRoot = contentRoot;
        job.level = o.level;
        job.language = language;
        // A positive width stands for both dimensions being given. Otherwise the job keeps its
        // default screen, as it keeps its default frame count without --frames.
        if (o.width > 0) job.screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
        if (o.frames) job.frames = *o.frames;
        job.screenshot = o.screenshot;
        job.record = o.record;

        // Returns before leaveSavedData is set, so whether the default data folder is in use is
        // passed as an argument instead.
        if (o.autoplay) return RunAutoplay(*o.autoplay, job, o.dataDir.empty(), out, err);
        // A headless run (a screenshot, a run of frames, the fall-back of a window that could
        // not open) sees the player's saved data but never changes it; with --data-dir it runs
        // on that folder itself.
        job.leaveSavedData = o.dataDir.empty();

        if (!o.replay.empty()) {
            InputRecord record;
            try {
                record = InputRecord::Load(o.replay);
            } catch (const RecordError& e) {
                err << "harbour: --replay: " << e.what() << "\n";
                return kExitUsage;
            }
            // The job only points at the record, so the record must outlive RunHeadless. Both are
            // in this block until the result has been compared.
            job.replay = &record;
            HeadlessResult r = RunHeadless(job);
            if (!job.screenshot.empty()) out << "harbour: wrote " << job.screenshot << "\n";
            // A record without an end state can still be replayed. There is nothing to check it
            // against, so the replay counts as a success and only prints the state reached.
            if (!record.endState) {
                out << "harbour: replayed " << r.frames << " frames of " << r.scene
                    << "; the record keeps no end state to compare (ended at " << Hex(r.endState)
                    << ")\n";
                return kExitOk;
            }
            if (*record.endState != r.endState) {
                err << "harbour: --replay: " << o.replay << ": the replay ended in another state "
                    << "than the recorded run (" << Hex(r.endState) << ", recorded "
                    << Hex(*record.endState) << ")\n";
                return kExitFailed;
            }
            out << "harbour: replayed " << r.frames << " frames of " << r.scene
                << " to the recorded end state " << Hex(r.endState) << "\n";
            return kExitOk;
        }

        // A screenshot implies a headless run, even without --headless and with a display present.
        const bool headless = o.headless || !o.screenshot.empty();
        if (!headless) {
            if (HasDisplay()) {
                DesktopJob desk;
                desk.dataDir = dataDir;
                // Differs from the headless rule: a window normally plays on the real record and
                // saves to it. Only --level without --data-dir uses a copy. For example, --level 5
                // alone leaves the record as it was, while --level 5 --data-dir DIR saves in DIR.
                desk.leaveSavedData = o.level && o.dataDir.empty();
                if (desk.leaveSavedData)
                    err << "harbour: --level " << *o.level << ": playing on a copy of the saved "
                        << "record, which stays as it was (--data-dir DIR plays and saves in "
                           "DIR)\n";
                desk.contentRoot = contentRoot;
                desk.level = o.level;
                desk.language = language;
                desk.frames = o.frames.value_or(0);
                desk.record = o.record;
                desk.started = started;
                if (o.width > 0)
                    desk.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
                const char* stats = std::getenv("HARBOUR_FRAME_STATS");
                // Only the exact text "1" turns the statistics on. The null test must come first,
                // because a std::string cannot be built from a null pointer.
                desk.printStats = stats && std::string(stats) == "1";
                try {
                    RunDesktop(desk);
                    if (!o.record.empty())
                        out << "harbour: wrote the input record " << o.record << "\n";
                    // The desktop run hands back no save result here, so the outcome is read from
                    // Preferences once the run has ended.
                    return ReportSave(engine::Preferences::LastSaveError(), err);
                } catch (const NoDisplay& e) {
                    err << "harbour: " << e.what() << "; running headless instead\n";
                }
            } else {
                err << "harbour: no display (DISPLAY and WAYLAND_DISPLAY are not set); running "
                       "headless instead (--headless says so on purpose)\n";
            }
        }
        // Reached by an intended headless run, by a missing display and by a window that could not
        // open. Other exceptions from the desktop run skip this and end in the handlers below.
        return Headless(job, out, err);
    } catch (const RunError& e) {
        err << "harbour: " << e.what() << "\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        err << "harbour: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace harbour
