#pragma once
// Pointer hooks: presses on colliders. In the input phase, every touch that begins is cast once
// into the scene from the main camera (Camera::ScreenPointToRay, then Physics::Raycast against
// the hooks' layer mask); the enabled components of the object whose collider was hit nearest get
// OnPointerDown. When that touch ends (the finger is lifted), the same object's enabled components
// get OnPointerUp, wherever the finger is then and whatever is under it. A touch the system
// cancels ends the press without OnPointerUp; so does the pressed object being destroyed. A touch
// that begins where no collider is, or with no main camera, presses nothing.
//
// A touch is cast only while some live, active and enabled component handles presses (its type
// overrides OnPointerDown or OnPointerUp): in a scene without one, touches cost no ray cast.
//
// Each finger presses on its own. The hit goes to the collider's own object, not its body's root,
// so content puts the component that handles presses beside the volume the player touches (and
// keeps other volumes off the mask, or below it, where they would catch the ray first).
#include "engine/physics/Ray.h"

namespace engine {

class PointerHooks {
  public:
    // Layers a touch's ray may hit; all by default, for every run.
    static void SetLayerMask(LayerMask mask);
    static LayerMask GetLayerMask();

    // The input phase calls this once the frame's touches are known.
    static void Dispatch();

    // Touches cast into the scene in this run.
    static int CastCount();
};

}  // namespace engine
