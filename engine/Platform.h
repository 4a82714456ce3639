#pragma once
// Platform: the one contract between the engine and a front-end. A front-end (headless, desktop,
// web) answers these calls and nothing else; it never calls game code.
//
//   events in    PollEvents: pointer down, move, up and cancel, pause, resume, quit and resize,
//                in one stream, read once per frame in the input phase
//   frame out    Present: the frame's draw list and its mixed audio, once per frame;
//                SetTargetFrameRate: the rate the game asks for, as a hint
//   clocks       RealTime and NextFrameTime step the frame loop; WallTime is the calendar clock
//                (UTC and the device's offset from it)
//   services     durable storage with atomic writes, text measurement for layout, the screen and
//                the device's facts
//
// Everything a run reads from outside comes through here or through the run settings, so a run on
// the headless platform (the default, and the one tests, tools and benchmarks use) is the same
// every time.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Device.h"
#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/PlatformEvent.h"
#include "engine/Storage.h"
#include "engine/TextMetrics.h"
#include "engine/WallClock.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

class Platform {
  public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;

    // ---- events in
    // Moves the events that arrived since the last call into `out`, oldest first.
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;

    // ---- clocks
    // Real seconds since the platform started.
    virtual double RealTime() = 0;
    // The frame time to step next (headless: fixed; desktop: measured, bounded). Called once at
    // the start of every frame.
    virtual float NextFrameTime() = 0;
    // The calendar clock. May be called from any thread.
    virtual WallClock WallTime() = 0;

    // ---- frame out
    // The finished frame: what to draw and the audio mixed for it (interleaved stereo floats at
    // AudioSampleRate(), as many frames as the frame's real time covers). Neither outlives the
    // call.
    virtual void Present(const DrawList& frame, std::span<const float> audio) {}
    // Whether Present wants the frame's picture. A platform that shows nothing (a solver, a soak)
    // answers false and receives an empty draw list, so no frame pays for building one.
    virtual bool WantsPicture() const { return true; }
    // Whether Present wants the frame's sound. A platform that plays and keeps none answers false
    // and receives no samples; the voices still move on as if they had sounded.
    virtual bool WantsAudio() const { return true; }
    virtual int AudioSampleRate() const { return 48000; }
    // The frame rate the game asks for (-1: as fast as the platform presents). A hint: a platform
    // may pace its frames by it or ignore it.
    virtual void SetTargetFrameRate(int framesPerSecond) {}

    // ---- services
    virtual Storage& GetStorage() = 0;
    // The advance and line metrics of one run of UTF-8 text at a font size in pixels.
    virtual TextMetrics MeasureText(std::string_view utf8, float fontSize, bool bold) = 0;
    // The screen when the run starts; later changes arrive as Resize events.
    virtual Vector2 ScreenSize() const = 0;  // pixels
    virtual float ScreenDensity() const { return 1; }
    // The part of the screen clear of notches, cut-outs and rounded corners, in pixels from the
    // bottom left; none where the device has none (the whole screen is safe).
    virtual std::optional<ScreenRect> SafeArea() const { return std::nullopt; }
    virtual DeviceInfo& Device() = 0;
};

}  // namespace engine
