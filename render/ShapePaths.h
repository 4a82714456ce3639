#pragma once
// ShapePaths: the Cairo paths of a draw list's shapes, in the item's own units (the caller sets
// the matrix of the item's space first).
//
// Outlines are built as the area they cover, a band to fill, wherever that band is exact or
// within a small fraction of a pixel of it: for an opaque outline, two plain fills cost less
// than half what a fill and Cairo's stroke of the edge cost. The bands match a round-joined
// stroke of the same edge (tests/render compare them with Cairo's).
#include <vector>

#include "engine/DrawList.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace render {

// The points as one sub-path, closed when `close`.
void PathPoints(cairo_t* cr, const std::vector<engine::Vector2>& points, bool close);

// A rounded rectangle grown on every side by `grow` (shrunk when negative). Adds nothing and
// answers false when it shrinks to nothing.
bool PathRoundRect(cairo_t* cr, const engine::DrawItem& item, double grow = 0);

// An ellipse whose diameters are grown by 2 * `grow`. Adds nothing and answers false when it
// shrinks to nothing.
bool PathEllipse(cairo_t* cr, const engine::DrawItem& item, double grow = 0);

// Which contours of an outline's band to add: both (the band itself, to fill with the even-odd
// rule), or only the outer or the inner one.
enum class Contours { Both, Outer, Inner };

// The band an item's outline (lineWidth wide, half inside the edge) covers, for rounded
// rectangles, convex polygons, and ellipses whose outline is thin beside them. Adds nothing and
// answers false when the shape must be stroked instead.
bool PathOutlineBand(cairo_t* cr, const engine::DrawItem& item, Contours band);

// Whether the item's fill, drawn through `m`, covers every pixel of a width x height picture
// wholly (so nothing below it can show). Answers false when unsure: only rectangles (rounded or
// not) and convex polygons are looked at.
bool FillCoversPicture(const engine::DrawItem& item, const cairo_matrix_t& m, int width,
                       int height);

}  // namespace render
