#pragma once
// DrawList: one frame's picture as plain data. Renderer components fill it in the present phase;
// Platform::Present receives it; a front-end draws it with nothing else (render/ turns it into an
// RGBA image for screenshots and the desktop window). Nothing here draws.
//
// Two spaces:
//   - World items are in the ground plane seen from above: a point is the world (x, z) of a
//     position, in world units. `view` maps them to the screen (the orthographic camera).
//   - Screen items are in screen pixels, origin bottom left, y up (the same as touches), for UI.
// Items are drawn in ascending (layer, order); items of equal keys keep the order they were added.
// Sizes of world items (line widths, corner radii) are world units; of screen items, pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"

namespace engine {

// The orthographic camera as a 2D affine map from the ground plane (x, z) to screen pixels:
//   screen = origin + x * axisX + z * axisZ
// axisX and axisZ are the pixel vectors of one world unit along world X and Z; their lengths are
// the pixels per world unit (equal for an orthographic camera without skew).
struct DrawView {
    Vector2 origin;
    Vector2 axisX = {1, 0};
    Vector2 axisZ = {0, 1};
    Vector2 Map(Vector2 ground) const { return origin + axisX * ground.x + axisZ * ground.y; }
    float PixelsPerUnit() const { return axisX.Magnitude(); }
    bool operator==(const DrawView&) const = default;
};

enum class DrawSpace : std::uint8_t { World, Screen };

enum class DrawShape : std::uint8_t {
    Polygon,    // points: a closed outline (at least three)
    RoundRect,  // center, size, rotation, radius
    Ellipse,    // center, size (the two diameters), rotation
    Polyline,   // points: an open strip (at least two), stroked in `stroke` with lineWidth
    Text,       // text in the box given by center and size, rotated by rotation
};

enum class TextAlign : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct DrawItem {
    DrawShape shape = DrawShape::Polygon;
    DrawSpace space = DrawSpace::World;
    std::int32_t layer = 0;       // drawn from low to high
    std::int32_t order = 0;       // within a layer, low to high
    Color fill = {1, 1, 1, 1};    // alpha 0: no fill
    Color stroke = {0, 0, 0, 0};  // alpha 0: no outline
    float lineWidth = 0;          // outline or strip width
    Vector2 center;
    Vector2 size;
    float rotation = 0;  // degrees, counter-clockwise on the screen
    float radius = 0;    // corner radius of a RoundRect
    std::vector<Vector2> points;
    // Text: UTF-8, font size in pixels (screen items) or world units (world items).
    std::string text;
    float fontSize = 0;
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;

    // Every field alike (a value that is not a number equals nothing, so such an item never
    // counts as unchanged).
    bool operator==(const DrawItem&) const = default;
};

struct DrawList {
    Vector2 screenSize;  // pixels
    Color clear = {0, 0, 0, 1};
    DrawView view;
    std::vector<DrawItem> items;

    void Clear() { items.clear(); }
    DrawItem& Add(DrawItem item) { return items.emplace_back(std::move(item)); }
};

}  // namespace engine
