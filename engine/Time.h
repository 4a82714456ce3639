#pragma once
// The clock of the current run. Game time is scaled by the time scale (0 stops it); real time is
// not. The headless platform steps a fixed frame time and a manual real clock; the desktop uses
// the wall clock.
#include "engine/WallClock.h"

namespace engine {

class Time {
  public:
    static float DeltaTime();          // game seconds of this frame (scaled)
    static float UnscaledDeltaTime();  // real seconds of this frame
    static double GameTime();          // game seconds since the run began
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int FrameCount();       // frames begun since the run began
    static int TargetFrameRate();  // -1: as fast as the platform presents
    // Stores the rate and passes it to the platform as a hint.
    static void SetTargetFrameRate(int fps);
    // The calendar clock: the platform's (hand-set on the headless one); the machine's own when
    // no run is going (tools).
    static WallClock Wall();
};

}  // namespace engine
