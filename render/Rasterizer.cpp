#include "render/Rasterizer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Errors.h"

namespace render {

namespace {

using engine::DrawItem;
using engine::DrawShape;
using engine::DrawSpace;
using engine::Vector2;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void SetSource(cairo_t* cr, engine::Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

bool ShapeIsDrawable(const DrawItem& item) {
    if (!Finite(item.center) || !Finite(item.size) || !Finite(item.rotation) ||
        !Finite(item.radius) || !Finite(item.lineWidth))
        return false;
    for (const auto& p : item.points)
        if (!Finite(p)) return false;
    switch (item.shape) {
        case DrawShape::Polygon:
            return item.points.size() >= 3;
        case DrawShape::Polyline:
            return item.points.size() >= 2;
        case DrawShape::RoundRect:
        case DrawShape::Ellipse:
            return item.size.x > 0 && item.size.y > 0;
        case DrawShape::Text:
            return true;
    }
    return false;
}

void PathPoints(cairo_t* cr, const std::vector<Vector2>& points, bool close) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (close) cairo_close_path(cr);
}

// A rounded rectangle grown on every side by `grow` (shrunk when negative), in the item's frame.
// Draws nothing and answers false when it shrinks to nothing.
bool PathRoundRect(cairo_t* cr, const DrawItem& item, double grow = 0) {
    double w0 = item.size.x, h0 = item.size.y;
    double r0 = std::clamp(static_cast<double>(item.radius), 0.0, std::min(w0, h0) / 2);
    double w = w0 + 2 * grow, h = h0 + 2 * grow, r = std::max(r0 + grow, 0.0);
    if (w <= 0 || h <= 0) return false;
    cairo_save(cr);
    cairo_translate(cr, item.center.x, item.center.y);
    cairo_rotate(cr, item.rotation * engine::kDeg2Rad);
    double x0 = -w / 2, y0 = -h / 2, x1 = w / 2, y1 = h / 2;
    if (r <= 0) {
        cairo_rectangle(cr, x0, y0, w, h);
    } else {
        constexpr double kQuarter = M_PI / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - r, y0 + r, r, -kQuarter, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, kQuarter);
        cairo_arc(cr, x0 + r, y1 - r, r, kQuarter, 2 * kQuarter);
        cairo_arc(cr, x0 + r, y0 + r, r, 2 * kQuarter, 3 * kQuarter);
        cairo_close_path(cr);
    }
    cairo_restore(cr);  // the path stays; the outline's width is in the item's own units
    return true;
}

// An ellipse whose diameters are grown by 2 * `grow`.
bool PathEllipse(cairo_t* cr, const DrawItem& item, double grow = 0) {
    double w = item.size.x + 2 * grow, h = item.size.y + 2 * grow;
    if (w <= 0 || h <= 0) return false;
    cairo_save(cr);
    cairo_translate(cr, item.center.x, item.center.y);
    cairo_rotate(cr, item.rotation * engine::kDeg2Rad);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    return true;
}

// Which contours of an outline's band to add: both (the band itself, for the even-odd rule), or
// only the outer or the inner one.
enum class Band { Both, Outer, Inner };

// The band an outline of width 2 * d covers around a convex polygon: the polygon grown by d with
// round corners, and shrunk by d with sharp ones (nothing when it shrinks away). Answers false
// (and adds nothing) for a polygon that is not convex or has a repeated point; the caller then
// strokes it.
bool PathPolygonRing(cairo_t* cr, const std::vector<Vector2>& p, double d, Band band) {
    const std::size_t n = p.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (area == 0) return false;
    const double turn = area > 0 ? 1 : -1;
    // Outward unit normals of the edges (edge i runs from p[i] to p[i + 1]).
    thread_local std::vector<double> nx, ny;
    nx.resize(n);
    ny.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        double ex = p[(i + 1) % n].x - p[i].x, ey = p[(i + 1) % n].y - p[i].y;
        double len = std::hypot(ex, ey);
        if (len <= 1e-9) return false;
        nx[i] = turn * ey / len;
        ny[i] = -turn * ex / len;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        double cross = nx[i] * ny[j] - ny[i] * nx[j];  // the turn at p[j]
        if (cross * turn < -1e-9) return false;        // a reflex corner: not convex
    }
    // The shrunk contour's corners, where neighbouring edges moved in by d meet.
    thread_local std::vector<double> ix, iy;
    ix.resize(n);
    iy.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t i = (j + n - 1) % n;
        double sx = nx[i] + nx[j], sy = ny[i] + ny[j];
        double k = 1 + nx[i] * nx[j] + ny[i] * ny[j];
        if (k <= 1e-6) return false;
        ix[j] = p[j].x - d * sx / k;
        iy[j] = p[j].y - d * sy / k;
    }
    bool inner = true;
    for (std::size_t i = 0; i < n && inner; ++i) {
        std::size_t j = (i + 1) % n;
        double ex = p[j].x - p[i].x, ey = p[j].y - p[i].y;
        inner = (ix[j] - ix[i]) * ex + (iy[j] - iy[i]) * ey > 0;  // the edge kept its direction
    }
    // Grown: each edge moved out by d, joined by arcs about the corners.
    if (band != Band::Inner) cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < n && band != Band::Inner; ++i) {
        std::size_t j = (i + 1) % n;
        double a0 = std::atan2(ny[i], nx[i]), a1 = std::atan2(ny[j], nx[j]);
        cairo_line_to(cr, p[i].x + d * nx[i], p[i].y + d * ny[i]);
        if (turn > 0)
            cairo_arc(cr, p[j].x, p[j].y, d, a0, a1 < a0 ? a1 + 2 * M_PI : a1);
        else
            cairo_arc_negative(cr, p[j].x, p[j].y, d, a0, a1 > a0 ? a1 - 2 * M_PI : a1);
    }
    if (band != Band::Inner) cairo_close_path(cr);
    if (inner && band != Band::Outer) {
        cairo_move_to(cr, ix[0], iy[0]);
        for (std::size_t i = 1; i < n; ++i) cairo_line_to(cr, ix[i], iy[i]);
        cairo_close_path(cr);
    }
    return true;
}

// The band an outline covers, for the shapes whose offsets are exact or close enough: rounded
// rectangles, convex polygons, and ellipses whose outline is thin beside them. Filling that band
// costs far less than stroking the same edge. Answers false (and adds nothing) when the shape
// must be stroked instead.
bool PathOutlineBand(cairo_t* cr, const DrawItem& item, Band band) {
    const double d = item.lineWidth / 2.0;
    const bool outer = band != Band::Inner, inner = band != Band::Outer;
    switch (item.shape) {
        case DrawShape::RoundRect:
            if (outer) PathRoundRect(cr, item, d);
            if (inner) PathRoundRect(cr, item, -d);
            return true;
        case DrawShape::Ellipse: {
            // A grown ellipse is not the true offset curve; it stays within a small fraction of
            // a pixel of it while the band is thin beside a not too flat ellipse.
            double lo = std::min(item.size.x, item.size.y), hi = std::max(item.size.x, item.size.y);
            if (item.lineWidth > lo / 4 || hi > 4 * lo) return false;
            if (outer) PathEllipse(cr, item, d);
            if (inner) PathEllipse(cr, item, -d);
            return true;
        }
        case DrawShape::Polygon:
            return PathPolygonRing(cr, item.points, d, band);
        default:
            return false;
    }
}

}  // namespace

Rasterizer::Rasterizer() = default;
Rasterizer::~Rasterizer() = default;

const Image& Rasterizer::Draw(const engine::DrawList& list) {
    Vector2 size = list.screenSize;
    if (!Finite(size) || std::lround(size.x) < 1 || std::lround(size.y) < 1 ||
        std::lround(size.x) > 32767 || std::lround(size.y) > 32767) {
        std::ostringstream why;
        why << "Render: the screen size must be 1 to 32767 pixels a side, not " << size.x << "x"
            << size.y;
        throw engine::ArgumentException(why.str());
    }
    int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    stats_ = {};

    // Drawing order: ascending (layer, order), ties in the order added.
    const auto& items = list.items;
    const std::size_t n = items.size();
    sorted_.resize(n);
    std::iota(sorted_.begin(), sorted_.end(), 0u);
    auto before = [&items](std::uint32_t a, std::uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        return x.layer != y.layer ? x.layer < y.layer : x.order < y.order;
    };
    if (!std::is_sorted(sorted_.begin(), sorted_.end(), before))
        std::stable_sort(sorted_.begin(), sorted_.end(), before);

    // How many leading items are as they were in the last frame, and whether the kept picture
    // of a lead can start this one.
    const Setup setup{size, list.clear, list.view};
    std::size_t unchanged = 0;
    if (setup == lastSetup_)
        while (unchanged < n && unchanged < last_.size() &&
               items[sorted_[unchanged]] == last_[unchanged])
            ++unchanged;
    std::size_t start = 0;
    if (!keptItems_.empty() && setup == keptSetup_ && keptItems_.size() <= n) {
        start = keptItems_.size();
        for (std::size_t i = 0; i < keptItems_.size() && start; ++i)
            if (!(items[sorted_[i]] == keptItems_[i])) start = 0;
    }
    // The picture of the unchanged lead is kept when it reaches further than the one kept now.
    const std::size_t keepAt = unchanged > start ? unchanged : 0;

    if (start) {
        image_.CopyPixelsFrom(kept_);
        stats_ = keptStats_;
    } else if (image_.Width() != w || image_.Height() != h) {
        image_ = Image(w, h);
    }

    cairo_t* cr = cairo_create(image_.Surface());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    if (!start) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        SetSource(cr, list.clear);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    // Ground plane (x, z) -> screen pixels (y up) -> image pixels (y down).
    const engine::DrawView& v = list.view;
    cairo_matrix_t world, screen;
    cairo_matrix_init(&world, v.axisX.x, -v.axisX.y, v.axisZ.x, -v.axisZ.y, v.origin.x,
                      h - v.origin.y);
    cairo_matrix_init(&screen, 1, 0, 0, -1, 0, h);
    double det =
        static_cast<double>(v.axisX.x) * v.axisZ.y - static_cast<double>(v.axisZ.x) * v.axisX.y;
    bool worldDrawable =
        Finite(v.origin) && Finite(v.axisX) && Finite(v.axisZ) && std::fabs(det) > 1e-12;

    auto keep = [&](std::size_t count) {
        kept_.CopyPixelsFrom(image_);
        keptStats_ = stats_;
        keptSetup_ = setup;
        keptItems_.resize(count);
        for (std::size_t i = 0; i < count; ++i) keptItems_[i] = items[sorted_[i]];
    };
    for (std::size_t at = start; at < n; ++at) {
        if (keepAt && at == keepAt) keep(keepAt);
        const DrawItem& item = items[sorted_[at]];
        if (item.space == DrawSpace::World && !worldDrawable) {
            ++stats_.skippedItems;
            continue;
        }
        if (item.shape == DrawShape::Text) {
            DrawText(cr, item, v);
            continue;
        }
        if (!ShapeIsDrawable(item)) {
            ++stats_.skippedItems;
            continue;
        }
        cairo_set_matrix(cr, item.space == DrawSpace::World ? &world : &screen);
        DrawShape(cr, item);
    }
    if (keepAt == n && keepAt) keep(n);

    last_.resize(n);
    for (std::size_t i = 0; i < n; ++i) last_[i] = items[sorted_[i]];
    lastSetup_ = setup;

    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image_.Surface());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("Render: drawing failed: ") +
                                 cairo_status_to_string(status));
    return image_;
}

void Rasterizer::DrawShape(cairo_t* cr, const DrawItem& item) {
    const bool outline = item.stroke.a > 0 && item.lineWidth > 0;
    ++stats_.items;
    if (item.shape == DrawShape::Polyline) {
        if (!outline) return;
        SetSource(cr, item.stroke);
        PathPoints(cr, item.points, false);
        cairo_set_line_width(cr, item.lineWidth);
        cairo_stroke(cr);
        return;
    }
    auto path = [&] {
        switch (item.shape) {
            case DrawShape::Polygon:
                PathPoints(cr, item.points, true);
                break;
            case DrawShape::RoundRect:
                PathRoundRect(cr, item);
                break;
            case DrawShape::Ellipse:
                PathEllipse(cr, item);
                break;
            default:
                break;
        }
    };
    // The outline lies over the fill, half inside the edge and half outside, as a stroke with
    // round joins would. With both opaque that is the grown shape in the outline's colour under
    // the shrunk one in the fill's: two plain fills.
    if (outline && item.fill.a >= 1 && item.stroke.a >= 1 &&
        PathOutlineBand(cr, item, Band::Outer)) {
        SetSource(cr, item.stroke);
        cairo_fill(cr);
        PathOutlineBand(cr, item, Band::Inner);
        SetSource(cr, item.fill);
        cairo_fill(cr);
        return;
    }
    if (item.fill.a > 0) {
        path();
        SetSource(cr, item.fill);
        cairo_fill(cr);
    }
    if (!outline) return;
    SetSource(cr, item.stroke);
    if (PathOutlineBand(cr, item, Band::Both)) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else {
        path();
        cairo_set_line_width(cr, item.lineWidth);
        cairo_stroke(cr);
    }
}

void Rasterizer::DrawText(cairo_t* cr, const DrawItem& item, const engine::DrawView& view) {
    ScreenText s = ToScreen(item, view);
    if (!Finite(s.center) || !Finite(s.box) || !Finite(s.rotation) || !Finite(s.fontSize) ||
        s.fontSize <= 0 || s.fontSize > Typesetter::kMaxFontSize) {
        ++stats_.skippedItems;
        return;
    }
    ++stats_.items;
    ++stats_.textRuns;
    if (item.text.empty()) return;
    Vector2 box{std::max(s.box.x, 0.0f), std::max(s.box.y, 0.0f)};
    const LaidText& laid = text_.Lay(item.text, s.fontSize, item.bold, s.box, item.align);
    stats_.glyphs += laid.glyphs;
    stats_.unknownGlyphs += laid.unknownGlyphs;

    Vector2 at = PlaceInBox(laid, s.box, item.align);
    if (laid.inkWidth > 0 && laid.inkHeight > 0) {
        constexpr float kSlack = 0.5f;  // anti-aliasing may touch the box's edge
        float left = at.x + laid.inkX, top = at.y + laid.inkY;
        if (left < -kSlack || top < -kSlack || left + laid.inkWidth > box.x + kSlack ||
            top + laid.inkHeight > box.y + kSlack)
            ++stats_.overflowingTexts;
    }

    if (item.fill.a <= 0) return;
    cairo_identity_matrix(cr);
    cairo_translate(cr, s.center.x, image_.Height() - s.center.y);
    cairo_rotate(cr, -s.rotation * engine::kDeg2Rad);
    cairo_translate(cr, -box.x / 2, -box.y / 2);
    cairo_move_to(cr, at.x, at.y);
    SetSource(cr, item.fill);
    pango_cairo_show_layout(cr, laid.layout);
    cairo_new_path(cr);
}

}  // namespace render
