#pragma once
// InputRecord: everything a run read from outside, so that playing it back on the headless platform
// reaches the same end state. A run is a function of its start (random seed, screen, device
// language, wall clock, the saved preferences it found, the level it was asked for) and of what
// arrived per frame (the platform's events and the frame's times); the record keeps exactly that.
//
// The file is small text, one fact a line, in this order:
//
//     harbour input record 1                     magic line and format version
//     seed 1234                                  the shared random source's seed
//     screen 720 1560 2                          pixels and density at the start
//     language Japanese                          the device language
//     clock 1735689600000000 3600                wall clock at the start (UTC us, zone offset s)
//     level 3                                    the level asked for (absent: the saved one)
//     data "{\"LanguageSetting\":...}"           the preferences file found at the start (JSON
//                                                string; absent when there was none)
//     time 1 0.016666668                         from frame 1 on, frames last this long...
//     time 90 0.016 0.5                          ...this frame's real clock moved on 0.5 s
//     event 12 down 0 540.25 960                 frame, kind, pointer, x, y (pixels, y up)
//     event 40 resize 1080 1920 1                frame, kind, pixels, density
//     event 52 pause                             pause, resume, quit, cancel <pointer>
//     frames 300                                 frames the run stepped (the last may have
//                                                ended early, by a quit)
//     end 5d41402abc4b2a76                       hash of the end state (StateHash)
//
// Numbers are written so that they read back bit for bit. Reading a file that is not a record, of
// another version, or with a bad line raises RecordError naming the file and the line; so does a
// value a run could not take: a clock outside years 1 to 9999 (engine::WallClock's range), more
// frames than --frames allows (kMaxFrames), a real clock's advance beyond kMaxRealAdvance.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/PlatformEvent.h"
#include "engine/WallClock.h"

namespace harbour {

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RecordedEvent {
    int frame = 0;
    engine::PlatformEvent event;
};

// The frame time from `frame` on, and how far the real clock moved in that frame when it moved
// differently (a frame the front-end bounded).
struct RecordedTime {
    int frame = 1;
    float frameTime = 0;
    std::optional<double> realAdvance;
};

struct InputRecord {
    static constexpr int kVersion = 1;
    // The most frames a run steps, recorded or asked for with --frames; frame numbers of a
    // record's lines lie within it too.
    static constexpr int kMaxFrames = 10000000;
    // The most a frame's real clock may move on in a record (a machine that slept): 30 days.
    static constexpr double kMaxRealAdvance = 30.0 * 24 * 3600;

    std::uint32_t seed = 1;
    engine::Vector2 screen = {1080, 2340};
    float density = 1;
    std::string language = "English";  // a device language's spelling
    engine::WallClock clock;
    std::optional<int> level;
    std::optional<std::string> data;
    std::vector<RecordedTime> times;  // ascending frames
    std::vector<RecordedEvent> events;
    int frames = 0;
    std::optional<std::uint64_t> endState;

    std::string Write() const;
    // `source` names the text in errors ("run.rec").
    static InputRecord Parse(std::string_view text, const std::string& source);

    // Writes the file whole or not at all; raises std::runtime_error naming it.
    void Save(const std::filesystem::path& file) const;
    static InputRecord Load(const std::filesystem::path& file);

    // The frame time and real advance of a frame (the last time entry at or before it).
    float FrameTime(int frame) const;
    double RealAdvance(int frame) const;
    // The last frame the record touches: its completed frames or its last event.
    int LastFrame() const;
};

// Builds a record as a run goes: the front-end calls BeginFrame once per frame with the frame's
// times and Events with what it delivered in that frame.
class InputRecorder {
  public:
    explicit InputRecorder(InputRecord start) : record_(std::move(start)) {}

    void BeginFrame(int frame, float frameTime, double realAdvance);
    void Events(int frame, const std::vector<engine::PlatformEvent>& delivered, std::size_t from);

    InputRecord& Record() { return record_; }

  private:
    InputRecord record_;
};

}  // namespace harbour
