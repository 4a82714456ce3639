#pragma once
// The headless front-end: the game on engine::HeadlessPlatform with the rasteriser's text
// measuring, run for a number of frames (or for the length of a replay), then stopped with the
// quit hooks (which save the record). It can write the last frame as a PNG, record the run's
// input, or play a record back and check that it ends where the recorded run ended.
//
// A headless run is the same every time for the same flags: a fixed frame time, the wall clock
// of the headless platform, random seed 1, the device language English unless --language says
// otherwise. A replay takes all of these from its record instead, and runs on a temporary copy of
// the saved data it records, so playing a record back never touches the player's own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/InputRecord.h"
#include "engine/Device.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Math.h"
#include "render/Rasterizer.h"

namespace harbour {

// The headless platform as the app runs it: it can take its frame times and events from a record,
// and can write down the ones it hands out.
class AppHeadlessPlatform : public engine::HeadlessPlatform {
  public:
    explicit AppHeadlessPlatform(engine::HeadlessSettings settings);

    void PollEvents(std::vector<engine::PlatformEvent>& out) override;
    float NextFrameTime() override;

    // Plays `record` back: its events at their frames, its frame times and real clock.
    void Replay(const InputRecord& record);
    void RecordInto(InputRecorder* recorder) { recorder_ = recorder; }

  private:
    const InputRecord* replay_ = nullptr;
    InputRecorder* recorder_ = nullptr;
};

struct HeadlessJob {
    std::filesystem::path dataDir;      // the saved data (ignored by a replay)
    bool leaveSavedData = false;        // run on a copy of dataDir's saved data, writing nothing
    std::filesystem::path contentRoot;  // empty: the built-in content
    std::optional<int> level;
    std::optional<engine::SystemLanguage> language;
    engine::Vector2 screen = {1080, 2340};
    int frames = 60;
    std::string screenshot;               // PNG of the last frame, when set
    std::string record;                   // input record to write, when set
    const InputRecord* replay = nullptr;  // a record to play back
    // Called after every frame while it answers true; when set, it decides the run's length in
    // place of `frames` (autoplay).
    std::function<bool(AppHeadlessPlatform&)> drive;
};

struct HeadlessResult {
    std::string scene;           // the first scene loaded
    std::string shownScene;      // the scene showing when the run ended (a level after the boot)
    int frames = 0;              // frames stepped
    std::uint64_t endState = 0;  // StateHash of the end
    render::FrameStats stats;    // of the screenshot, when one was written
    engine::Vector2 picture;     // its size
    std::optional<int> failedLevel;  // the first level whose scene could not be loaded
    std::string saveError;           // why the run's last save failed; empty when it did not
};

// Raises RunError for what stops the run (no level, a screenshot that cannot be written).
HeadlessResult RunHeadless(const HeadlessJob& job);

}  // namespace harbour
