#pragma once
// ScreenRect: an axis-aligned rectangle in screen pixels, origin bottom left, y up (the space of
// touches and of the draw list's screen items).
#include <algorithm>

#include "engine/Math.h"

namespace engine {

struct ScreenRect {
    Vector2 min;
    Vector2 max;

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vector2 Size() const { return {Width(), Height()}; }
    Vector2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Edges count as inside, so a touch on a shared edge finds the rectangle drawn on top.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // The overlap of two rectangles; empty (zero size at this one's clamp) when they do not meet.
    ScreenRect Intersect(const ScreenRect& o) const {
        ScreenRect r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                     {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
        r.max = {std::max(r.max.x, r.min.x), std::max(r.max.y, r.min.y)};
        return r;
    }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
