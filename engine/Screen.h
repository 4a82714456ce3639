#pragma once
// Screen: the size of the screen (or window) the run draws on, in pixels, and its density. The
// platform reports it when the run starts; a Resize event changes it from the next input phase on.
#include "engine/Math.h"

namespace engine {

class Screen {
  public:
    static Vector2 Size();  // pixels
    static float Width();
    static float Height();
    static float Density();  // pixels per density-independent point
    // Resize events seen in this run, so a layout can tell that it must be done again.
    static int ResizeCount();
};

}  // namespace engine
