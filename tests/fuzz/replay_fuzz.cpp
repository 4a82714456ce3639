// The replay file (InputRecord): the bytes are a record's text. It is read as --replay reads it,
// and an accepted record is played back headless on the small fixture content, for a few frames,
// so its clock, screen, language, saved data and frame times all reach a running game.
// Promises: an accepted record written again reads back to the same text; playing it back fails,
// if at all, only with the front-end's own error (a language that is no device language), never
// with a value the reader should have refused.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "app/InputRecord.h"

namespace {
// Frames of each accepted record that are played back.
constexpr int kFramesPlayed = 12;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    setenv("HARBOUR_CONTENT", HARBOUR_FUZZ_REPLAY_CONTENT, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    harbour::InputRecord record;
    try {
        record = harbour::InputRecord::Parse(fuzz::Text(data, size), "fuzz.rec");
    } catch (const harbour::RecordError&) {
        return 0;
    }
    const std::string written = record.Write();
    harbour::InputRecord again;
    try {
        again = harbour::InputRecord::Parse(written, "written.rec");
    } catch (const harbour::RecordError&) {
        fuzz::Require(false, "an accepted record, written again, is accepted");
    }
    fuzz::Require(again.Write() == written, "an accepted record reads back to the same text");

    // Played back briefly: the events and frames beyond the first few are left out.
    record.frames = std::min(record.frames, kFramesPlayed);
    std::erase_if(record.events,
                  [](const harbour::RecordedEvent& e) { return e.frame > kFramesPlayed; });
    harbour::HeadlessJob job;
    job.contentRoot = harbour::ContentRoot();
    job.replay = &record;
    try {
        harbour::RunHeadless(job);
    } catch (const harbour::RunError&) {
    }
    return 0;
}
