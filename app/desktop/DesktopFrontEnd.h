#pragma once
// The desktop front-end: the game in an SDL2 window. Only app/desktop/ includes SDL.
//
// - The window opens at a phone-like portrait size (9:19.5), resizable; F11 or Alt+Enter toggles
//   full screen. Each frame is drawn by the same rasteriser as the screenshots, at the window's
//   real pixel size (high-DPI displays included), and copied into a streaming texture.
// - The mouse is a touch (press, drag, release: one touch); a touch screen's fingers are touches
//   of their own. A size change reaches the engine as a Resize event (the camera fit follows).
// - Minimising or losing focus pauses (the game saves); getting it back resumes; closing the
//   window quits through the engine's quit hooks (the game saves again).
// - Sound goes to SDL's audio device from the engine's mixer, queued a little ahead of the device
//   (AudioFeed.h); without a device the game plays silently and says so once. A device that stops
//   (unplugged, or its driver fails) is said once and opened again until one answers, which is
//   said the first time.
// - The window opens once it can be drawn in: SDL's first window is not replaced under a player's
//   eyes when the renderer needs another kind.
// - Frames are paced to the rate the game asks for (60 when it asks for none) by sleeping, so an
//   idle window does not spin a core. The engine's clocks move on per frame: the real clock by the
//   measured time between frames, the frame time by the same, bounded to 0.1 s, and the wall clock
//   with the real clock from its reading at start. So a run is a function of its recorded frame
//   times and events, and --record can write it down for a headless replay.
// - Saved data lives in the data folder (FolderStorage: atomic writes). A run asked to start at a
//   level (--level) without a data folder named plays on a copy of the saved data, as a headless
//   run does, so a flag never moves the player's own record back.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Device.h"
#include "engine/Math.h"

namespace harbour {

// No window could be opened (no display, or SDL could not start); the message says why.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DesktopJob {
    std::filesystem::path dataDir;
    bool leaveSavedData = false;        // play on a copy of dataDir's saved data (--level without
                                        // --data-dir), so the player's own record is never changed
    std::filesystem::path contentRoot;  // empty: the built-in content
    std::optional<int> level;
    std::optional<engine::SystemLanguage> language;  // else the user's locale
    engine::Vector2 size;  // the window's starting size in points (--size); 0: phone-like
    int frames = 0;        // quit (as closing the window does) after this many; 0: play on
    std::string record;    // input record to write when the window closes
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool printStats = false;  // frame figures on stderr at the end (HARBOUR_FRAME_STATS=1)
};

// Plays until the window is closed. Raises NoDisplay when no window can be opened (before the
// engine starts, so the caller can fall back to headless) and RunError for other failures.
void RunDesktop(const DesktopJob& job);

}  // namespace harbour
