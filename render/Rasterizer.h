#pragma once
// Rasterizer: draws an engine::DrawList into an RGBA image with Cairo, text with Pango.
//
// - The picture is the list's screen size; it is cleared to the list's clear colour first.
// - Items are drawn in ascending (layer, order); items of equal keys in the order they were
//   added (the list may come unsorted).
// - World items are in the ground plane and go through the list's view; screen items are in
//   pixels with the origin at the bottom left. Both are flipped onto the image, whose rows run
//   from the top. Rotations are counter-clockwise as seen on the screen.
// - Shapes are anti-aliased; polygons, rounded rectangles and ellipses are filled with `fill`
//   and outlined with `stroke` at `lineWidth`; a line strip is stroked with `stroke` at
//   `lineWidth`, with round joins and caps.
// - Text is laid in its box (wrapped at the box's width when it has one) and aligned in it; see
//   Typesetter. Colour glyphs (emoji) keep their own colours.
// - An item that cannot be drawn (too few points, a value that is not a finite number, a world
//   item under a view that flattens the plane) is skipped and counted; the frame goes on.
// - From frame to frame most of a level stays as it was (the water, the walls, the courses) while
//   a few boats move above it. The picture of the leading items in drawing order that did not
//   change since the frame before is kept, and a later frame that begins with the same items
//   (same screen, clear colour and view) starts from a copy of it and draws only the rest. The
//   picture and the statistics are the same as a full redraw's.
#include <cstdint>
#include <vector>

#include "engine/DrawList.h"
#include "render/Image.h"
#include "render/Typesetter.h"

typedef struct _cairo cairo_t;

namespace render {

struct FrameStats {
    int items = 0;             // items drawn
    int skippedItems = 0;      // items that could not be drawn
    int textRuns = 0;          // text items drawn
    int glyphs = 0;            // glyphs of those runs
    int unknownGlyphs = 0;     // glyphs no font could show (drawn as hex boxes)
    int overflowingTexts = 0;  // text runs whose ink leaves their box
};

class Rasterizer {
  public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Draws the list and returns the picture (valid until the next Draw). Raises
    // ArgumentException for a screen size that is not 1 to 32767 pixels a side.
    const Image& Draw(const engine::DrawList& list);

    const Image& Frame() const { return image_; }
    const FrameStats& Stats() const { return stats_; }
    Typesetter& Text() { return text_; }

  private:
    void DrawShape(cairo_t* cr, const engine::DrawItem& item);
    void DrawText(cairo_t* cr, const engine::DrawItem& item, const engine::DrawView& view);

    // What a frame is drawn with besides its items.
    struct Setup {
        engine::Vector2 screenSize;
        engine::Color clear;
        engine::DrawView view;
        bool operator==(const Setup&) const = default;
    };

    Image image_;
    Typesetter text_;
    FrameStats stats_;
    std::vector<std::uint32_t> sorted_;  // item indices in drawing order

    // The last frame's items in drawing order, and its setup.
    std::vector<engine::DrawItem> last_;
    Setup lastSetup_;
    // The picture after the first keptItems_.size() items of a frame drawn with keptSetup_, and
    // the statistics at that point.
    Image kept_;
    std::vector<engine::DrawItem> keptItems_;
    Setup keptSetup_;
    FrameStats keptStats_;
};

}  // namespace render
