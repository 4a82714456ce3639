#pragma once
// The headless platform: a fixed frame time, a manual real clock, a wall clock set by hand,
// scripted events, storage in a folder, fixed text metrics, no window, and the mixed audio kept in
// memory. Every test, tool and benchmark runs on it; runs are deterministic because nothing here
// reads the machine's clocks.
//
// Scripting by frame number: an event scheduled for frame F is read in the input phase of the
// frame in which Time::FrameCount() is F (the platform counts the frames it steps, so this holds
// for a run that began with it). Events for the same frame arrive in the order they were
// scheduled; an event for a frame that has passed arrives in the next frame. Pointer positions are
// screen pixels, origin bottom left.
//
//     platform.Tap(3, {540, 960});                       // down in frame 3, up in frame 4
//     platform.Swipe(10, {540, 500}, {540, 1400}, 6);    // down in 10, moves, up in 16
//     platform.SchedulePause(20);  platform.ScheduleResume(25);  platform.ScheduleQuit(40);
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/Platform.h"

namespace engine {

struct HeadlessSettings {
    float frameTime = 1.0f / 60.0f;
    Vector2 screenSize = {1080, 1920};
    float screenDensity = 1;
    std::filesystem::path storageFolder;  // required: where preferences and saves go
    int audioSampleRate = 48000;
    bool keepAudio = true;   // keep every presented audio frame in memory
    bool drawFrames = true;  // build each frame's draw list (off: Present gets an empty list)
    // The wall clock when the platform starts: 2025-01-01 00:00:00 UTC in a zone at UTC.
    WallClock wallClock = {1735689600LL * 1000000, 0};
};

class HeadlessPlatform : public Platform {
  public:
    using TextMeasure =
        std::function<TextMetrics(std::string_view utf8, float fontSize, bool bold)>;
    using Presenter = std::function<void(const DrawList& frame, std::span<const float> audio)>;

    explicit HeadlessPlatform(HeadlessSettings settings);
    const char* Name() const override { return "headless"; }

    void PollEvents(std::vector<PlatformEvent>& out) override;
    double RealTime() override { return realTime_.load(std::memory_order_relaxed); }
    float NextFrameTime() override;
    WallClock WallTime() override;
    void Present(const DrawList& frame, std::span<const float> audio) override;
    int AudioSampleRate() const override { return settings_.audioSampleRate; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    Storage& GetStorage() override { return storage_; }
    TextMetrics MeasureText(std::string_view utf8, float fontSize, bool bold) override;
    Vector2 ScreenSize() const override { return settings_.screenSize; }
    float ScreenDensity() const override { return settings_.screenDensity; }
    std::optional<ScreenRect> SafeArea() const override { return safeArea_; }
    DeviceInfo& Device() override { return device_; }

    // ---- scheduled events (see the top of this file)
    // The frames this platform has stepped: the current frame's number during a frame.
    int Frame() const { return frame_; }
    void Schedule(int frame, PlatformEvent event);
    void SchedulePointer(int frame, PlatformEvent::Type type, Vector2 pixels, int pointerId = 0);
    // Down in `frame`, up at the same point in the next frame.
    void Tap(int frame, Vector2 pixels, int pointerId = 0);
    // Down at `from` in `frame`, moving in a straight line, one step a frame, up at `to` in
    // `frame + frames` (frames >= 1).
    void Swipe(int frame, Vector2 from, Vector2 to, int frames, int pointerId = 0);
    // The system takes the pointer's touch away where it is.
    void ScheduleCancel(int frame, int pointerId = 0);
    void SchedulePause(int frame);
    void ScheduleResume(int frame);
    void ScheduleQuit(int frame);
    void ScheduleResize(int frame, Vector2 pixels, float density = 1);

    // Whether the next frame's input holds a quit (scheduled for it or earlier, or pushed), so
    // that frame ends the run in its input phase.
    bool QuitDue() const;

    // ---- events for the next frame
    void PushEvent(PlatformEvent event) { events_.push_back(event); }
    void PointerDown(Vector2 position, int id = 0) {
        PushEvent(PlatformEvent::Pointer(PlatformEvent::Type::PointerDown, position, id));
    }
    void PointerMove(Vector2 position, int id = 0) {
        PushEvent(PlatformEvent::Pointer(PlatformEvent::Type::PointerMove, position, id));
    }
    void PointerUp(Vector2 position, int id = 0) {
        PushEvent(PlatformEvent::Pointer(PlatformEvent::Type::PointerUp, position, id));
    }
    void RequestQuit() { PushEvent(PlatformEvent::Of(PlatformEvent::Type::Quit)); }

    // ---- clocks
    void SetFrameTime(float seconds) { settings_.frameTime = seconds; }
    float FrameTime() const { return settings_.frameTime; }
    // By default the real clock moves on by the frame time each frame; switch that off to drive
    // real time by hand (AdvanceRealTime), for instance to test real-time waits while paused.
    void SetRealTimeFollowsFrames(bool follow) { realFollowsFrames_ = follow; }
    void AdvanceRealTime(double seconds) { realTime_.store(realTime_.load() + seconds); }
    // The wall clock reads this now and moves on with the real clock from here. A reading outside
    // WallClock's range (years 1 to 9999) raises ArgumentOutOfRangeException, as the starting
    // clock of the settings does; moving on stops at the ends of the range.
    void SetWallClock(WallClock now);
    void AdvanceWallClock(double seconds);

    // ---- services
    FolderStorage& Files() { return storage_; }
    // Text measurement: fixed metrics (0.5 * fontSize per code point, line height 1.2 * fontSize,
    // ascent 0.9 * fontSize) until a front-end installs a measuring function (its fonts). Null
    // goes back to the fixed metrics.
    void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    void SetScreenSize(Vector2 pixels) { settings_.screenSize = pixels; }
    // A safe area in pixels, as a phone with a notch reports it; none (the whole screen) by
    // default.
    void SetSafeArea(std::optional<ScreenRect> area) { safeArea_ = area; }

    // ---- what the engine presented
    // Called with every presented frame (a front-end writing screenshots, for instance).
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    int PresentedFrames() const { return presented_; }
    const DrawList& LastFrame() const { return lastFrame_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    // Long runs (benchmarks, soaks) keep no audio: a second of it is about 384 KB. Keeping none,
    // with no presenter to hand it to, the platform wants none, and the engine mixes none.
    void SetKeepAudio(bool keep) { settings_.keepAudio = keep; }
    bool WantsAudio() const override { return settings_.keepAudio || presenter_ != nullptr; }
    // Runs that look at no picture (the solver, autoplay, soaks) skip building the draw list.
    void SetDrawFrames(bool draw) { settings_.drawFrames = draw; }
    bool WantsPicture() const override { return settings_.drawFrames; }
    // Every audio frame presented so far (interleaved stereo).
    const std::vector<float>& Audio() const { return audio_; }
    std::size_t AudioFrames() const { return audio_.size() / 2; }
    void ClearAudio() { audio_.clear(); }

  private:
    HeadlessSettings settings_;
    DeviceInfo device_;
    FolderStorage storage_;
    std::deque<PlatformEvent> events_;
    std::multimap<int, PlatformEvent> scheduled_;  // by frame; equal frames keep their order
    std::vector<float> audio_;
    std::optional<ScreenRect> safeArea_;
    DrawList lastFrame_;
    TextMeasure measure_;
    Presenter presenter_;
    std::atomic<double> realTime_ = 0;  // written by the main thread only
    bool realFollowsFrames_ = true;
    int frame_ = 0;
    int presented_ = 0;
    int targetFrameRate_ = -1;
    mutable std::mutex wallMutex_;  // the wall clock may be read from worker threads
    WallClock wallBase_;
    double wallBaseRealTime_ = 0;
};

}  // namespace engine
