#pragma once
// WebPlatform: engine::Platform over the browser, for the game compiled to WebAssembly (the shape
// of the headless and desktop platforms; what the page does is in app/web/page.js).
//
// - Events in: the page turns pointer events (touches, several fingers at once, and the mouse)
//   into pointer events in pixels from the bottom left; a size or pixel-ratio change into a
//   Resize (with the safe area from the page's env(safe-area-inset-*)); the page being hidden
//   (visibilitychange) into a Pause and shown again into a Resume; the page going away
//   (pagehide) into a Quit. A browser stops a hidden page's frames, so those three are stepped
//   at once (WebFrontEnd), and the record is saved before the page can be frozen.
// - Clocks: frames come with the browser's display (requestAnimationFrame); the frame time is
//   the measured time between frames, bounded to 0.1 s, and the real clock moves with it; the
//   wall clock is the browser's.
// - Frame out: the draw list is packed into one buffer (DrawPacking.h) and drawn by the page on a
//   2D canvas; the frame's mixed audio goes to the page's audio worklet.
// - Services: storage in localStorage (WebStorage), text measured by the page's canvas and kept
//   here by (text, size, weight), so a frame that shows the texts it showed before does not ask
//   again; the browser's language as the device's.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/web/DrawPacking.h"
#include "app/web/WebStorage.h"
#include "engine/Platform.h"

namespace harbour {

// The device language for a browser language tag ("ja", "zh-TW", "pt-BR"): the languages the
// game offers, English for the rest.
engine::SystemLanguage LanguageOfTag(std::string_view tag);

class WebPlatform : public engine::Platform {
  public:
    WebPlatform();

    const char* Name() const override { return "web"; }
    void PollEvents(std::vector<engine::PlatformEvent>& out) override;
    double RealTime() override { return realTime_; }
    float NextFrameTime() override;
    engine::WallClock WallTime() override;
    void Present(const engine::DrawList& frame, std::span<const float> audio) override;
    int AudioSampleRate() const override { return sampleRate_; }
    engine::Storage& GetStorage() override { return storage_; }
    engine::TextMetrics MeasureText(std::string_view utf8, float fontSize, bool bold) override;
    engine::Vector2 ScreenSize() const override { return pixels_; }
    float ScreenDensity() const override { return density_; }
    std::optional<engine::ScreenRect> SafeArea() const override { return safeArea_; }
    engine::DeviceInfo& Device() override { return device_; }

    // ---- from the page (WebFrontEnd's exported functions)
    void Pointer(engine::PlatformEvent::Type type, int id, float cssX, float cssY);
    void Lifecycle(engine::PlatformEvent::Type type);  // Pause, Resume or Quit
    // Reads the page's size, pixel ratio and safe area; a change is a Resize event.
    void ScreenChanged();

    int Frame() const { return frame_; }
    std::size_t CachedMeasures() const { return measures_.size(); }

  private:
    struct MeasureKey {
        std::string text;
        float fontSize;
        bool bold;
        bool operator==(const MeasureKey&) const = default;
    };
    struct MeasureHash {
        std::size_t operator()(const MeasureKey& k) const;
    };

    void ReadScreen(engine::Vector2& pixels, float& density,
                    std::optional<engine::ScreenRect>& safe);

    WebStorage storage_;
    engine::DeviceInfo device_;
    DrawPacker packer_;
    std::vector<engine::PlatformEvent> queued_;
    std::unordered_map<MeasureKey, engine::TextMetrics, MeasureHash> measures_;
    engine::Vector2 pixels_;
    float density_ = 1;
    std::optional<engine::ScreenRect> safeArea_;
    int sampleRate_ = 48000;
    double lastNow_ = -1;  // the browser's clock at the last frame, milliseconds
    double realTime_ = 0;
    int frame_ = 0;
};

}  // namespace harbour
