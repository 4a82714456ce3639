#pragma once
// Platform: the one contract between the engine and a front-end. Events in, frames out, an audio
// buffer out, clocks, a storage folder and the device's facts. The headless platform is the
// default and the one tests, tools and benchmarks use; the desktop front-end implements the same
// interface over its window. Front-ends never call game code: they only answer these calls.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

class Platform {
  public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;

    // Moves the pointer events that arrived since the last call into `out`.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    // Application-level requests the front-end received (window closed, sent to background).
    virtual bool QuitRequested() { return false; }

    // Real seconds since the platform started.
    virtual double RealTime() = 0;
    // The frame time to step next (headless: fixed; desktop: measured, bounded).
    virtual float NextFrameTime() = 0;
    // Called after the frame's phases: draw it.
    virtual void Present() {}

    // The mixed audio of the frame, interleaved stereo floats at AudioSampleRate().
    virtual void SubmitAudio(const float* interleavedStereo, std::size_t frames) {}
    virtual int AudioSampleRate() const { return 48000; }

    virtual Vector2 ScreenSize() const = 0;  // pixels
    // The part of the screen clear of notches, cut-outs and rounded corners, in pixels; the whole
    // screen where the device has none.
    virtual ScreenRect SafeArea() const { return {{0, 0}, ScreenSize()}; }
    virtual std::filesystem::path StorageFolder() = 0;
    virtual DeviceInfo& Device() = 0;
};

}  // namespace engine
