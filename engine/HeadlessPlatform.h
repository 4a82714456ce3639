#pragma once
// The headless platform: a fixed frame time, a manual real clock, scripted input, no window, and
// the mixed audio kept in memory. Every test, tool and benchmark runs on it; runs are
// deterministic because nothing here reads the wall clock.
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Platform.h"

namespace engine {

struct HeadlessSettings {
    float frameTime = 1.0f / 60.0f;
    Vector2 screenSize = {1080, 1920};
    std::filesystem::path storageFolder;  // required: where preferences and saves go
    int audioSampleRate = 48000;
    bool keepAudio = true;  // keep every submitted audio frame in memory
};

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(HeadlessSettings settings);
    const char* Name() const override { return "headless"; }

    void PollEvents(std::vector<InputEvent>& out) override;
    bool QuitRequested() override { return quitRequested_; }
    double RealTime() override { return realTime_; }
    float NextFrameTime() override;
    void SubmitAudio(const float* interleavedStereo, std::size_t frames) override;
    int AudioSampleRate() const override { return settings_.audioSampleRate; }
    Vector2 ScreenSize() const override { return settings_.screenSize; }
    ScreenRect SafeArea() const override { return safeArea_ ? *safeArea_ : Platform::SafeArea(); }
    std::filesystem::path StorageFolder() override { return settings_.storageFolder; }
    DeviceInfo& Device() override { return device_; }

    // ---- scripting
    void SetFrameTime(float seconds) { settings_.frameTime = seconds; }
    float FrameTime() const { return settings_.frameTime; }
    void SetScreenSize(Vector2 pixels) { settings_.screenSize = pixels; }
    // A safe area in pixels, as a phone with a notch reports it; none (the whole screen) by
    // default.
    void SetSafeArea(std::optional<ScreenRect> area) { safeArea_ = area; }
    // By default the real clock moves on by the frame time each frame; switch that off to drive
    // real time by hand (AdvanceRealTime), for instance to test real-time waits while paused.
    void SetRealTimeFollowsFrames(bool follow) { realFollowsFrames_ = follow; }
    void AdvanceRealTime(double seconds) { realTime_ += seconds; }
    void PushEvent(InputEvent event) { events_.push_back(event); }
    // Pointer helpers in screen pixels.
    void PointerDown(Vector2 position, int id = 0) {
        PushEvent({InputEvent::Type::PointerDown, id, position});
    }
    void PointerMove(Vector2 position, int id = 0) {
        PushEvent({InputEvent::Type::PointerMove, id, position});
    }
    void PointerUp(Vector2 position, int id = 0) {
        PushEvent({InputEvent::Type::PointerUp, id, position});
    }
    void RequestQuit() { quitRequested_ = true; }
    // Long runs (benchmarks, soaks) keep no audio: a second of it is about 384 KB.
    void SetKeepAudio(bool keep) { settings_.keepAudio = keep; }

    // Every audio frame submitted so far (interleaved stereo).
    const std::vector<float>& Audio() const { return audio_; }
    std::size_t AudioFrames() const { return audio_.size() / 2; }
    void ClearAudio() { audio_.clear(); }

  private:
    HeadlessSettings settings_;
    DeviceInfo device_;
    std::deque<InputEvent> events_;
    std::vector<float> audio_;
    std::optional<ScreenRect> safeArea_;
    double realTime_ = 0;
    bool realFollowsFrames_ = true;
    bool quitRequested_ = false;
};

}  // namespace engine
