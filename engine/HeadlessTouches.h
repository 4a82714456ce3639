#pragma once
// Headless touches at world and viewport points: a tap, a press-drag-release swipe over n frames,
// a cancel. Points are turned into screen pixels when the touch is scheduled (world points through
// the main camera as it is then, viewport points through the screen's size) and scheduled on the
// run's headless platform by frame number, so they reach the game through the same input path as
// a finger: the platform's events, this frame's touches, the pointer hooks.
//
//     int f = HeadlessTouches::NextFrame();
//     HeadlessTouches::SwipeWorld(f, boat.GetTransform().Position(), {0, 0, 4}, 6);
//     run.Step(8);  // down in f, moves, up in f + 6
//
// Frame numbers are those of HeadlessPlatform's schedule (Time::FrameCount() of the frame that
// reads the event). Raises InvalidOperationException without a headless run, or for a world point
// without a main camera.
#include "engine/Math.h"

namespace engine {

class HeadlessTouches {
  public:
    // The number of the frame the next Step runs.
    static int NextFrame();

    // Screen pixels of a world point (through the main camera) and of a viewport point.
    static Vector2 WorldToPixels(Vector3 world);
    static Vector2 ViewportToPixels(Vector2 viewport);

    // Down in `frame`, up at the same point in the next frame.
    static void TapWorld(int frame, Vector3 world, int pointerId = 0);
    static void TapViewport(int frame, Vector2 viewport, int pointerId = 0);
    // Down at `from` in `frame`, moving in a straight line one step a frame, up at `to` in
    // `frame + frames` (frames >= 1).
    static void SwipeWorld(int frame, Vector3 from, Vector3 to, int frames, int pointerId = 0);
    static void SwipeViewport(int frame, Vector2 from, Vector2 to, int frames, int pointerId = 0);
    // Down at `at` in `frame`, cancelled by the system in `frame + frames`.
    static void PressThenCancelWorld(int frame, Vector3 at, int frames, int pointerId = 0);
    // The system takes the pointer's touch away in `frame`.
    static void Cancel(int frame, int pointerId = 0);
};

}  // namespace engine
