#pragma once
// Input: this frame's touches and the pointer. The platform's pointer events (PlatformEvent.h)
// become, at the input phase of each frame, touches with phases (a touch that neither moved nor
// ended reads as stationary). Positions are screen pixels, origin bottom left.
//
// The screens come first: a touch that begins on a screen's button, or anywhere while a modal
// window is open, belongs to the screens for its whole life. Input never reports it (not in
// Touches, TouchCount or GetTouch, and PointerPosition stays where the game last saw the
// pointer), so a tap on a button never also steers a boat; the pointer hooks on colliders read
// these same touches and never see it either. See engine/ui/ScreenTouches.h.
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    static int TouchCount();
    static Touch GetTouch(int index);  // raises IndexOutOfRange for a bad index
    static const std::vector<Touch>& Touches();
    // Where the primary pointer is (the first touch while one is down, else the last position).
    static Vector2 PointerPosition();
};

}  // namespace engine
