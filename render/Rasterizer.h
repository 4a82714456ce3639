#pragma once
// Rasterizer: draws an engine::DrawList into an RGBA image with Cairo, text with Pango.
//
// - The picture is the list's screen size; it is cleared to the list's clear colour first
//   (unless the first item's fill covers all of it opaquely: then nothing could show).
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
//
// From frame to frame most of a level stays as it was (the water, the walls, the courses) while
// a few boats move above it. The rasteriser keeps the last frame's items with the pixels each
// may touch, and the picture it drew. A frame with the same screen, clear colour and view
// repaints only where an item differs from the last frame's (the old item's pixels and the new
// one's), every item that reaches there in drawing order, clipped to it; the rest of the picture
// stays. The items under the first one that changes, once they have stayed as they were for two
// frames, are drawn once into a background picture, and the damage is copied from it before the
// items above are drawn again. A frame as the last repaints nothing. Damage() says what changed.
// The statistics are always those of a full redraw, and so is the picture, to the eye: a shape cut
// by a repainted box's edge may come out a few steps of 255 apart at the odd pixel (see Paint).
#include <functional>
#include <vector>

#include "engine/DrawList.h"
#include "render/Image.h"
#include "render/Typesetter.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

struct FrameStats {
    int items = 0;             // items drawn
    int skippedItems = 0;      // items that could not be drawn
    int textRuns = 0;          // text items drawn
    int glyphs = 0;            // glyphs of those runs
    int unknownGlyphs = 0;     // glyphs no font could show (drawn as hex boxes)
    int overflowingTexts = 0;  // text runs whose ink leaves their box

    FrameStats& operator+=(const FrameStats& o);
    bool operator==(const FrameStats&) const = default;
};

// A rectangle of a picture's pixels: columns from the left, rows from the top.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Overlaps(const PixelBox& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool operator==(const PixelBox&) const = default;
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

    // The parts of the picture the last Draw repainted, disjoint: the whole picture for a first
    // frame or after a change of screen size, clear colour or view; none for a frame as the
    // last. Pixels outside them are as the frame before left them (a front-end that shows the
    // picture need copy only these).
    const std::vector<PixelBox>& Damage() const { return damage_; }

    // One band of a picture drawn a band at a time: rows [firstRow, firstRow + rows) of a
    // picture pictureHeight rows high, in the first `rows` rows of `pixels`.
    struct Band {
        const Image& pixels;
        int firstRow;
        int rows;
        int pictureHeight;
    };
    // Draws the list a band of `bandRows` rows at a time, from the top, into one picture of
    // that height, and hands each band to `take` before drawing the next: the same pixels as
    // Draw's, in a fraction of the memory, for a picture wanted once (a screenshot written as it
    // is drawn). Stats() are the frame's; the next Draw draws whole. Raises as Draw does, and
    // ArgumentException for bandRows < 1.
    void DrawInBands(const engine::DrawList& list, int bandRows,
                     const std::function<void(const Band&)>& take);

    // Whether every pixel of the list's picture comes out opaque (its clear colour is).
    static bool DrawsOpaque(const engine::DrawList& list) { return list.clear.a >= 1; }

    const Image& Frame() const { return image_; }
    const FrameStats& Stats() const { return stats_; }
    Typesetter& Text() { return text_; }  // the thread's (see ThreadTypesetter)

  private:
    // A frame's item in drawing order as the rasteriser placed it.
    struct Placed {
        engine::DrawItem item;
        PixelBox box;       // the pixels drawing it may touch; empty: it draws nothing
        FrameStats counts;  // what it adds to the frame's statistics
    };
    // What a frame is drawn with besides its items.
    struct Setup {
        engine::Vector2 screenSize;
        engine::Color clear;
        engine::DrawView view;
        bool operator==(const Setup&) const = default;
    };
    struct Geometry;

    Geometry Begin(const engine::DrawList& list);
    void Place(const engine::DrawItem& item, const Geometry& g, Placed& out);
    void PlaceText(const engine::DrawItem& item, const Geometry& g, Placed& out);
    void PlaceAll(const engine::DrawList& list, const Geometry& g, bool follows);
    void MergeDamage(int width, int height);
    void Paint(cairo_surface_t* target, const Geometry& g, const std::vector<PixelBox>& boxes,
               bool clip, std::size_t from, std::size_t to);
    // `clip`: the box the drawing is bounded by, when it is not the whole picture.
    void PaintItem(cairo_t* cr, const engine::DrawItem& item, const Geometry& g,
                   const PixelBox* clip);
    // A line strip draws only the segments `segments` wants, when it is given.
    void PaintShape(cairo_t* cr, const engine::DrawItem& item,
                    const std::function<bool(std::size_t)>& segments = {});
    void PaintText(cairo_t* cr, const engine::DrawItem& item, const Geometry& g);

    Image image_;
    Typesetter& text_;
    FrameStats stats_;
    std::vector<std::uint32_t> sorted_;  // item indices in drawing order

    // The last frame's items as placed, its setup, and whether image_ shows them.
    std::vector<Placed> last_;
    Setup lastSetup_;
    bool lastShown_ = false;
    std::vector<Placed> next_;  // this frame's, while it is placed
    std::size_t lead_ = 0;      // how many of its first items are as the last frame's were
    std::size_t lastLead_ = 0;  // the same of the last frame
    std::vector<PixelBox> damage_;
    // The picture of the first backgroundItems_ items, which every frame since it was drawn
    // began with (none when 0).
    Image background_;
    std::size_t backgroundItems_ = 0;
    std::vector<char> segments_;  // of a line strip drawn clipped: which reach the clip
};

}  // namespace render
