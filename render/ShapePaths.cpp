#include "render/ShapePaths.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

using engine::DrawItem;
using engine::DrawShape;
using engine::Vector2;

void PathPoints(cairo_t* cr, const std::vector<Vector2>& points, bool close) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (close) cairo_close_path(cr);
}

bool PathRoundRect(cairo_t* cr, const DrawItem& item, double grow) {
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

bool PathEllipse(cairo_t* cr, const DrawItem& item, double grow) {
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

// The band an outline of width 2 * d covers around a convex polygon: the polygon grown by d with
// round corners, and shrunk by d with sharp ones (nothing when it shrinks away). Answers false
// (and adds nothing) for a polygon that is not convex or has a repeated point; the caller then
// strokes it.
namespace {

bool PathPolygonRing(cairo_t* cr, const std::vector<Vector2>& p, double d, Contours band) {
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
    if (band != Contours::Inner) cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < n && band != Contours::Inner; ++i) {
        std::size_t j = (i + 1) % n;
        double a0 = std::atan2(ny[i], nx[i]), a1 = std::atan2(ny[j], nx[j]);
        cairo_line_to(cr, p[i].x + d * nx[i], p[i].y + d * ny[i]);
        if (turn > 0)
            cairo_arc(cr, p[j].x, p[j].y, d, a0, a1 < a0 ? a1 + 2 * M_PI : a1);
        else
            cairo_arc_negative(cr, p[j].x, p[j].y, d, a0, a1 > a0 ? a1 - 2 * M_PI : a1);
    }
    if (band != Contours::Inner) cairo_close_path(cr);
    if (inner && band != Contours::Outer) {
        cairo_move_to(cr, ix[0], iy[0]);
        for (std::size_t i = 1; i < n; ++i) cairo_line_to(cr, ix[i], iy[i]);
        cairo_close_path(cr);
    }
    return true;
}

}  // namespace

bool PathOutlineBand(cairo_t* cr, const DrawItem& item, Contours band) {
    const double d = item.lineWidth / 2.0;
    const bool outer = band != Contours::Inner, inner = band != Contours::Outer;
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

bool FillCoversPicture(const DrawItem& item, const cairo_matrix_t& m, int width, int height) {
    if (!(item.fill.a >= 1)) return false;
    // The picture's corners, a thousandth of a pixel inside it: an edge that close to the
    // picture's edge lands on it once Cairo rounds the path to its 1/256 pixel grid, so the
    // pixels along it are covered wholly all the same.
    constexpr double kIn = 1.0 / 1024;
    const double cornerX[4] = {kIn, width - kIn, width - kIn, kIn};
    const double cornerY[4] = {kIn, kIn, height - kIn, height - kIn};
    if (item.shape == DrawShape::RoundRect) {
        cairo_matrix_t local = m;
        cairo_matrix_translate(&local, item.center.x, item.center.y);
        cairo_matrix_rotate(&local, item.rotation * engine::kDeg2Rad);
        if (cairo_matrix_invert(&local) != CAIRO_STATUS_SUCCESS) return false;
        const double hw = item.size.x / 2.0, hh = item.size.y / 2.0;
        const double r = std::clamp(static_cast<double>(item.radius), 0.0, std::min(hw, hh));
        for (int i = 0; i < 4; ++i) {
            double x = cornerX[i], y = cornerY[i];
            cairo_matrix_transform_point(&local, &x, &y);
            x = std::fabs(x), y = std::fabs(y);
            // Inside the rectangle less its rounded corners (a corner point inside an arc is
            // not looked for: that picture would be a rare one).
            if (!((x <= hw && y <= hh - r) || (x <= hw - r && y <= hh))) return false;
        }
        return true;
    }
    if (item.shape == DrawShape::Polygon && item.points.size() >= 3) {
        // A point on the inner side of every edge is inside the outline at least once, convex
        // or not, so the non-zero rule fills it; the picture is convex, so its corners decide.
        const std::size_t n = item.points.size();
        thread_local std::vector<double> px, py;
        px.resize(n);
        py.resize(n);
        double area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            px[i] = item.points[i].x, py[i] = item.points[i].y;
            cairo_matrix_transform_point(&m, &px[i], &py[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            area += px[i] * py[j] - px[j] * py[i];
        }
        if (!(std::fabs(area) > 0)) return false;
        const double turn = area > 0 ? 1 : -1;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double ex = px[j] - px[i], ey = py[j] - py[i];
            for (int c = 0; c < 4; ++c)
                if (turn * (ex * (cornerY[c] - py[i]) - ey * (cornerX[c] - px[i])) < 0)
                    return false;
        }
        return true;
    }
    return false;
}

}  // namespace render
