#pragma once
// Input: this frame's touches and the pointer. The platform's pointer events (PlatformEvent.h)
// become, at the input phase of each frame, touches with phases (a touch that neither moved nor
// ended reads as stationary). Positions are screen pixels, origin bottom left.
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
