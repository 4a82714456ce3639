#pragma once
// FramePicture: what a frame shows, decided in one place. The present phase (Engine::Step, phase 8)
// calls BuildFramePicture once per frame and hands the list to Platform::Present; nothing else
// adds to the frame's list.
//
// The list, in order:
//   1. the view: the main camera's map of the ground plane onto the screen (Camera::Main());
//   2. the clear colour: the main camera's background colour;
//   3. the renderer components' items (BuildDrawList: live renderers in creation order, sorted
//      by layer and order);
//   4. the screen layer's items (panels and windows), drawn over the world.
// Without a main camera there is no view: world items are left out, screen items stay, and the
// frame clears to black.
#include "engine/DrawList.h"

namespace engine {

void BuildFramePicture(DrawList& out, Vector2 screenPixels);

}  // namespace engine
