#pragma once
// DesktopPlatform: engine::Platform over an SDL2 window, renderer, streaming texture and audio
// device (see DesktopFrontEnd.h for what the desktop promises). SDL's types are only named here;
// SDL's headers are included by the source alone.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/InputRecord.h"
#include "app/desktop/AudioFeed.h"
#include "engine/Platform.h"
#include "render/Rasterizer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace harbour {

struct DesktopFigures {
    int frames = 0;
    double firstFrameSeconds = -1;  // from the job's start to the first frame on screen
    double windowSeconds = 0;       // from the job's start to the window being open
    double firstRasterSeconds = 0;  // drawing the first frame (fonts load here)
    double stepSeconds = 0;         // summed over the frames: the engine's frame, without present
    double rasterSeconds = 0;       // drawing the list
    double uploadSeconds = 0;       // texture upload and present
    double paceSeconds = 0;         // asleep, waiting for the next frame
    int unchangedFrames = 0;        // frames that showed what the window showed already
    double soundAheadSeconds = 0;   // how far the sound queue is kept ahead of the device
    int soundDryRuns = 0;           // times the queue ran dry while a sound played
    int soundDevicesLost = 0;       // times the sound device stopped (it is opened again)
};

class DesktopPlatform : public engine::Platform {
  public:
    // Opens the window (raises NoDisplay when it cannot).
    // `size`: the window's starting size in points (0: a phone-like portrait size).
    DesktopPlatform(const std::filesystem::path& dataDir, engine::SystemLanguage language,
                    std::chrono::steady_clock::time_point started, engine::Vector2 size = {});
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    const char* Name() const override { return "desktop"; }
    void PollEvents(std::vector<engine::PlatformEvent>& out) override;
    double RealTime() override { return realClock_.load(std::memory_order_relaxed); }
    float NextFrameTime() override;
    engine::WallClock WallTime() override;
    void Present(const engine::DrawList& frame, std::span<const float> audio) override;
    int AudioSampleRate() const override { return 48000; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    engine::Storage& GetStorage() override { return storage_; }
    engine::TextMetrics MeasureText(std::string_view utf8, float fontSize, bool bold) override;
    engine::Vector2 ScreenSize() const override { return pixels_; }
    float ScreenDensity() const override { return density_; }
    engine::DeviceInfo& Device() override { return device_; }

    // Frames handed out so far: the current frame's number during a frame.
    int Frame() const { return frame_; }
    // A quit for the next frame, as closing the window sends.
    void RequestQuit() {
        queued_.push_back(engine::PlatformEvent::Of(engine::PlatformEvent::Type::Quit));
    }
    void RecordInto(InputRecorder* recorder) { recorder_ = recorder; }
    const DesktopFigures& Figures() const { return figures_; }
    engine::WallClock StartClock() const { return startWall_; }
    // The frame rate frames are paced to now.
    int PacedFrameRate() const;

  private:
    void Translate(const SDL_Event& e, std::vector<engine::PlatformEvent>& out);
    void Resized(std::vector<engine::PlatformEvent>& out);
    engine::Vector2 WindowToPixels(float x,
                                   float y) const;  // window points, y down -> pixels, y up
    int FingerId(long long finger);
    bool OpenAudio();
    void LostAudio();
    void FeedAudio(std::span<const float> audio);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    unsigned audioDevice_ = 0;
    bool audioTried_ = false;
    bool audioBackSaid_ = false;  // the first device opened after a loss was said
    std::optional<AudioFeed> audioFeed_;
    std::vector<float> silence_;
    std::chrono::steady_clock::time_point audioRetry_;  // when to open a lost device again
    engine::Vector2 pixels_;
    engine::Vector2 points_;  // the window's size in points
    float density_ = 1;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    std::unordered_map<long long, int> fingers_;
    int nextFinger_ = 1;
    std::vector<engine::PlatformEvent> queued_;

    engine::FolderStorage storage_;
    engine::DeviceInfo device_;
    render::Rasterizer rasterizer_;
    InputRecorder* recorder_ = nullptr;

    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::chrono::steady_clock::time_point nextDeadline_;
    std::atomic<double> realClock_ = 0;
    engine::WallClock startWall_;
    int targetFrameRate_ = -1;
    int displayRate_ = 60;
    int frame_ = 0;
    DesktopFigures figures_;
    engine::DrawList shown_;  // what the window shows
    bool shownValid_ = false;
};

// Whether two frames draw the same picture (the same screen, view, clear colour and items).
bool SameFrame(const engine::DrawList& a, const engine::DrawList& b);

}  // namespace harbour
