/*
 * Places scripted touches by turning world and viewport points into pixels and queuing them on the
 * headless platform. Each tap, swipe and cancel passes through Scripted(), so outside a headless
 * run it raises instead of being dropped. The class keeps no state: the queue and the frame count
 * both live in the platform.
 */
#include "engine/HeadlessTouches.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Screen.h"

namespace engine {

namespace {
HeadlessPlatform& Scripted() {
    HeadlessPlatform* h = Engine::Running() ? Engine::Headless() : nullptr;
    if (!h)
        throw InvalidOperationException(
            "HeadlessTouches: touches are scripted on a headless run; start one with "
            "engine::HeadlessRun");
    return *h;
}
}  // namespace

int HeadlessTouches::NextFrame() {
    // Frame() starts at 0, so this gives 1 before the first step and 6 after five steps.
    return Scripted().Frame() + 1;
}

Vector2 HeadlessTouches::WorldToPixels(Vector3 world) {
    Camera* camera = Camera::Main();
    if (!camera)
        throw InvalidOperationException("HeadlessTouches: no main camera to see the world point " +
                                        world.ToString() + " from");
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 HeadlessTouches::ViewportToPixels(Vector2 viewport) {
    Vector2 size = Screen::Size();
    // On a 1080 x 1920 screen (0.5, 0.5) gives (540, 960). Nothing is clamped, so values outside 0
    // to 1 land off the screen.
    return {viewport.x * size.x, viewport.y * size.y};
}

void HeadlessTouches::TapWorld(int frame, Vector3 world, int pointerId) {
    Scripted().Tap(frame, WorldToPixels(world), pointerId);
}

void HeadlessTouches::TapViewport(int frame, Vector2 viewport, int pointerId) {
    Scripted().Tap(frame, ViewportToPixels(viewport), pointerId);
}

void HeadlessTouches::SwipeWorld(int frame, Vector3 from, Vector3 to, int frames, int pointerId) {
    Scripted().Swipe(frame, WorldToPixels(from), WorldToPixels(to), frames, pointerId);
}

void HeadlessTouches::SwipeViewport(int frame, Vector2 from, Vector2 to, int frames,
                                    int pointerId) {
    Scripted().Swipe(frame, ViewportToPixels(from), ViewportToPixels(to), frames, pointerId);
}

void HeadlessTouches::PressThenCancelWorld(int frame, Vector3 at, int frames, int pointerId) {
    HeadlessPlatform& p = Scripted();
    p.SchedulePointer(frame, PlatformEvent::Type::PointerDown, WorldToPixels(at), pointerId);
    // With frame 10 and frames 5, the pointer goes down in 10 and is cancelled in 15, with no move
    // or up between.
    p.ScheduleCancel(frame + frames, pointerId);
}

void HeadlessTouches::Cancel(int frame, int pointerId) {
    Scripted().ScheduleCancel(frame, pointerId);
}

}  // namespace engine
