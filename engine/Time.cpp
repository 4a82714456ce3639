/*
 * Static accessors over the current run's World, holding no state of their own. All but Wall go
 * through World::Get() and so throw when no run is going.
 */
#include "engine/Time.h"

#include "engine/Platform.h"
#include "engine/World.h"

namespace engine {

float Time::DeltaTime() {
    return World::Get().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return World::Get().unscaledDeltaTime;
}
double Time::GameTime() {
    return World::Get().gameTime;
}
double Time::RealtimeSinceStartup() {
    // Live, not the frame's value: real time moves on within a frame.
    World& w = World::Get();
    return w.platform->RealTime() - w.realStart;
}
float Time::TimeScale() {
    return World::Get().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not run backwards.
    World::Get().timeScale = scale < 0 ? 0 : scale;
}
int Time::FrameCount() {
    return World::Get().frameCount;
}
int Time::TargetFrameRate() {
    return World::Get().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    World& w = World::Get();
    w.targetFrameRate = fps;
    w.platform->SetTargetFrameRate(fps);
}
WallClock Time::Wall() {
    // Current() answers null without a run, where Get() would throw.
    World* w = World::Current();
    return w ? World::Get().platform->WallTime() : SystemWallClock();
}

}  // namespace engine
