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

void PathRoundRect(cairo_t* cr, const DrawItem& item) {
    double w = item.size.x, h = item.size.y;
    double r = std::clamp(static_cast<double>(item.radius), 0.0, std::min(w, h) / 2);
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
}

void PathEllipse(cairo_t* cr, const DrawItem& item) {
    cairo_save(cr);
    cairo_translate(cr, item.center.x, item.center.y);
    cairo_rotate(cr, item.rotation * engine::kDeg2Rad);
    cairo_scale(cr, item.size.x / 2, item.size.y / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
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
    if (image_.Width() != w || image_.Height() != h) image_ = Image(w, h);
    stats_ = {};

    cairo_t* cr = cairo_create(image_.Surface());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSource(cr, list.clear);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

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

    // Drawing order: ascending (layer, order), ties in the order added.
    const auto& items = list.items;
    sorted_.resize(items.size());
    std::iota(sorted_.begin(), sorted_.end(), 0u);
    auto before = [&items](std::uint32_t a, std::uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        return x.layer != y.layer ? x.layer < y.layer : x.order < y.order;
    };
    if (!std::is_sorted(sorted_.begin(), sorted_.end(), before))
        std::stable_sort(sorted_.begin(), sorted_.end(), before);

    for (std::uint32_t index : sorted_) {
        const DrawItem& item = items[index];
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

    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image_.Surface());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("Render: drawing failed: ") +
                                 cairo_status_to_string(status));
    return image_;
}

void Rasterizer::DrawShape(cairo_t* cr, const DrawItem& item) {
    bool outline = item.stroke.a > 0 && item.lineWidth > 0;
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
        case DrawShape::Polyline:
            PathPoints(cr, item.points, false);
            if (outline) {
                SetSource(cr, item.stroke);
                cairo_set_line_width(cr, item.lineWidth);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            ++stats_.items;
            return;
        case DrawShape::Text:
            return;
    }
    if (item.fill.a > 0) {
        SetSource(cr, item.fill);
        if (outline)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (outline) {
        SetSource(cr, item.stroke);
        cairo_set_line_width(cr, item.lineWidth);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    ++stats_.items;
}

void Rasterizer::DrawText(cairo_t* cr, const DrawItem& item, const engine::DrawView& view) {
    ScreenText s = ToScreen(item, view);
    if (!Finite(s.center) || !Finite(s.box) || !Finite(s.rotation) || !Finite(s.fontSize) ||
        s.fontSize <= 0) {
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
