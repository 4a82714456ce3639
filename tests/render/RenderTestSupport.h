#pragma once
// Helpers for the rasteriser's tests: small draw lists and looks at the pictures they make.
// Set HARBOUR_RENDER_PNG to a folder to keep every picture a test saves with Keep().
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/DrawList.h"
#include "render/Image.h"

namespace rendertest {

using engine::Color;
using engine::DrawItem;
using engine::DrawList;
using engine::DrawShape;
using engine::DrawSpace;
using engine::Vector2;

inline constexpr Color kWater{0.10f, 0.35f, 0.60f, 1};
inline constexpr Color kRed{0.90f, 0.20f, 0.15f, 1};
inline constexpr Color kGreen{0.20f, 0.80f, 0.30f, 1};
inline constexpr Color kYellow{0.95f, 0.85f, 0.10f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

// A list of the given size whose view shows 20 pixels per world unit with the world's origin at
// the middle of the screen.
inline DrawList List(Vector2 size = {400, 300}, Color clear = kWater) {
    DrawList list;
    list.screenSize = size;
    list.clear = clear;
    list.view.origin = {size.x / 2, size.y / 2};
    list.view.axisX = {20, 0};
    list.view.axisZ = {0, 20};
    return list;
}

inline DrawItem Shape(DrawShape shape, DrawSpace space, Vector2 center, Vector2 size, Color fill) {
    DrawItem item;
    item.shape = shape;
    item.space = space;
    item.center = center;
    item.size = size;
    item.fill = fill;
    return item;
}

// A square polygon of side `side` about `center`.
inline DrawItem Square(DrawSpace space, Vector2 center, float side, Color fill) {
    DrawItem item = Shape(DrawShape::Polygon, space, center, {side, side}, fill);
    float h = side / 2;
    item.points = {{center.x - h, center.y - h},
                   {center.x + h, center.y - h},
                   {center.x + h, center.y + h},
                   {center.x - h, center.y + h}};
    return item;
}

inline DrawItem Label(std::string text, Vector2 center, Vector2 box, float fontSize,
                      Color color = kWhite,
                      engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    DrawItem item = Shape(DrawShape::Text, DrawSpace::Screen, center, box, color);
    item.text = std::move(text);
    item.fontSize = fontSize;
    item.align = align;
    return item;
}

// Saves the picture when HARBOUR_RENDER_PNG names a folder.
inline void Keep(const render::Image& image, const std::string& name) {
    const char* dir = std::getenv("HARBOUR_RENDER_PNG");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    image.WritePng(std::filesystem::path(dir) / (name + ".png"));
}

}  // namespace rendertest

namespace render {
inline std::ostream& operator<<(std::ostream& os, const Rgba8& p) {
    return os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
              << ")";
}
}  // namespace render
