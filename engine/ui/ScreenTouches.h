#pragma once
// ScreenTouches: the screens take their touches before the game sees the frame's input.
//
// In the input phase, after the platform's events have become this frame's touches, a touch
// that begins on a screen's button, or anywhere while a modal window is open, is claimed: from
// then until it ends it is left out of the touches that engine::Input reports (and so out of
// what the pointer hooks on colliders see), and the pointer position stays where the game last
// saw it. A claimed touch that ends over the button it began on, with that button still the
// topmost interactive element there, presses it; the press runs in the input phase, after the
// game's touches are settled, with a failure logged like any hook's.
#include <vector>

#include "engine/Input.h"

namespace engine {

struct ScreenTouches {
    // Called by the frame loop's input phase with all of this frame's touches and the pointer
    // position; makes the game's view of them, which Input reports.
    static void Claim(const std::vector<Touch>& touches, Vector2 pointer);
    // The game's view: this frame's touches without the claimed ones, and its pointer position.
    static const std::vector<Touch>& GameTouches();
    static Vector2 GamePointer();
    // Touches the screens hold now.
    static int ClaimedCount();
};

}  // namespace engine
