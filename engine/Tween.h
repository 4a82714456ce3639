#pragma once
// Tween: moves a scene object's world position to a target over a span of game time.
//
// - One tween per object: a new one on the same object replaces the running one, which stops
//   where it is without completing; the new one starts from where the object is then.
// - Game time: tweens advance in the routines phase of every frame by the frame's scaled time, so
//   a time scale of 0 holds them. One made during a frame takes that frame's time first.
// - Tied to the object's lifetime: a tween ends without completing when its object is destroyed
//   (from the frame Destroy is asked for). It keeps moving an object that is inactive.
// - No snapping: positions are not rounded. The last step lands exactly on the target.
#include <cstdint>
#include <functional>

#include "engine/Math.h"

namespace engine {

class SceneObject;

enum class Ease : std::uint8_t {
    Linear,
    OutQuad,    // fast start, gentle stop (the default)
    InOutQuad,  // gentle start and stop
};

class Tween {
  public:
    // Starts moving `object` to `target` over `seconds` of game time (0: lands on the next
    // advance). `onComplete` runs once when it lands, unless it is replaced or its object dies.
    static void Move(SceneObject& object, Vector3 target, float seconds, Ease ease = Ease::OutQuad,
                     std::function<void()> onComplete = {});
    // Stops the object's tween where it is; with `complete`, it lands on its target and its
    // completion runs.
    static void Kill(SceneObject& object, bool complete = false);
    static bool IsTweening(const SceneObject& object);
    static int RunningCount();

    // Advances every tween by `seconds` (the frame does this with its scaled frame time).
    static void Advance(float seconds);

    // The eased fraction for a linear one in [0, 1].
    static float Evaluate(Ease ease, float t);
};

}  // namespace engine
