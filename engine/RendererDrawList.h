#pragma once
// BuildDrawList: the frame's draw list from the renderer components. It walks the live renderers
// in their drawing order (Renderer::DrawingOrder: by layer and order, creation order within, kept
// sorted from frame to frame), takes the items of those that are enabled on objects active in the
// hierarchy and not being destroyed (Renderer::Items: kept ones where nothing changed), and copies
// them into the list. A renderer may give its items other keys than its own; the list is then
// sorted by (layer, order) with ties in walk order. The view comes from the camera and the screen
// size from the platform; the list's clear colour is left as the caller set it. Items of the last
// frame are reused, so a steady scene allocates nothing once warm.
#include "engine/DrawList.h"
#include "engine/Renderer.h"

namespace engine {

// Fills `out` (its view, screen size and items). Returns the number of renderers that drew.
int BuildDrawList(DrawList& out, const DrawView& view, Vector2 screenSize);

}  // namespace engine
