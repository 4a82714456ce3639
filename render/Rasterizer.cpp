#include "render/Rasterizer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Errors.h"
#include "render/ShapePaths.h"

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

// Pixels beyond an item's geometry that drawing it may still touch: the anti-aliased edge pixel
// and the flattening of curves (a tenth of a pixel) for shapes; for text, glyph bitmaps that
// Pango's ink extents round.
constexpr double kShapeMargin = 2;
constexpr double kTextMargin = 3;

// The picture's pixels that the user-space rectangle [x0, x1] x [y0, y1] reaches through `m`,
// grown by `margin`, within a width x height picture.
PixelBox DeviceBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1,
                   double margin, int width, int height) {
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (double x : xs)
        for (double y : ys) {
            double px = x, py = y;
            cairo_matrix_transform_point(&m, &px, &py);
            lo[0] = std::min(lo[0], px), hi[0] = std::max(hi[0], px);
            lo[1] = std::min(lo[1], py), hi[1] = std::max(hi[1], py);
        }
    const double left = std::clamp(std::floor(lo[0] - margin), 0.0, double(width));
    const double right = std::clamp(std::ceil(hi[0] + margin), 0.0, double(width));
    const double top = std::clamp(std::floor(lo[1] - margin), 0.0, double(height));
    const double bottom = std::clamp(std::ceil(hi[1] + margin), 0.0, double(height));
    if (!(right > left && bottom > top)) return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

// The pixels a drawable shape may touch through `m`: its geometry grown by half its outline.
PixelBox ShapeBox(const DrawItem& item, const cairo_matrix_t& m, int width, int height) {
    const bool outline = item.stroke.a > 0 && item.lineWidth > 0;
    if (!outline && (item.shape == DrawShape::Polyline || item.fill.a <= 0)) return {};
    const double d = outline ? item.lineWidth / 2.0 : 0;
    if (item.shape == DrawShape::Polygon || item.shape == DrawShape::Polyline) {
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Vector2& p : item.points) {
            x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
            y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
        }
        return DeviceBox(m, x0 - d, y0 - d, x1 + d, y1 + d, kShapeMargin, width, height);
    }
    cairo_matrix_t local = m;
    cairo_matrix_translate(&local, item.center.x, item.center.y);
    cairo_matrix_rotate(&local, item.rotation * engine::kDeg2Rad);
    const double hw = item.size.x / 2.0 + d, hh = item.size.y / 2.0 + d;
    return DeviceBox(local, -hw, -hh, hw, hh, kShapeMargin, width, height);
}

PixelBox Union(const PixelBox& a, const PixelBox& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A text item's frame in the picture: box-local pixels, y down from the box's top left corner.
cairo_matrix_t TextMatrix(const ScreenText& s, Vector2 box, int height) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, s.center.x, height - s.center.y);
    cairo_matrix_rotate(&m, -s.rotation * engine::kDeg2Rad);
    cairo_matrix_translate(&m, -box.x / 2, -box.y / 2);
    return m;
}

}  // namespace

FrameStats& FrameStats::operator+=(const FrameStats& o) {
    items += o.items;
    skippedItems += o.skippedItems;
    textRuns += o.textRuns;
    glyphs += o.glyphs;
    unknownGlyphs += o.unknownGlyphs;
    overflowingTexts += o.overflowingTexts;
    return *this;
}

// What every item of a frame is drawn through.
struct Rasterizer::Geometry {
    int width = 0, height = 0;
    engine::Color clear;
    engine::DrawView view;
    cairo_matrix_t world, screen;  // ground plane and screen pixels to the picture's pixels
    bool worldDrawable = false;    // false: the view flattens the plane
};

Rasterizer::Rasterizer() : text_(ThreadTypesetter()) {}
Rasterizer::~Rasterizer() = default;

Rasterizer::Geometry Rasterizer::Begin(const engine::DrawList& list) {
    Vector2 size = list.screenSize;
    if (!Finite(size) || std::lround(size.x) < 1 || std::lround(size.y) < 1 ||
        std::lround(size.x) > 32767 || std::lround(size.y) > 32767) {
        std::ostringstream why;
        why << "Render: the screen size must be 1 to 32767 pixels a side, not " << size.x << "x"
            << size.y;
        throw engine::ArgumentException(why.str());
    }
    Geometry g;
    g.width = static_cast<int>(std::lround(size.x));
    g.height = static_cast<int>(std::lround(size.y));
    g.clear = list.clear;
    g.view = list.view;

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

    // Ground plane (x, z) -> screen pixels (y up) -> image pixels (y down).
    const engine::DrawView& v = list.view;
    cairo_matrix_init(&g.world, v.axisX.x, -v.axisX.y, v.axisZ.x, -v.axisZ.y, v.origin.x,
                      g.height - v.origin.y);
    cairo_matrix_init(&g.screen, 1, 0, 0, -1, 0, g.height);
    double det =
        static_cast<double>(v.axisX.x) * v.axisZ.y - static_cast<double>(v.axisZ.x) * v.axisX.y;
    g.worldDrawable =
        Finite(v.origin) && Finite(v.axisX) && Finite(v.axisZ) && std::fabs(det) > 1e-12;
    return g;
}

const Image& Rasterizer::Draw(const engine::DrawList& list) {
    const Geometry g = Begin(list);
    const Setup setup{list.screenSize, list.clear, list.view};
    const bool follows = lastShown_ && setup == lastSetup_ && image_.Width() == g.width &&
                         image_.Height() == g.height;
    lastShown_ = false;  // until this frame is drawn
    damage_.clear();
    PlaceAll(list, g, follows);
    const PixelBox whole{0, 0, g.width, g.height};
    if (follows) {
        MergeDamage(g.width, g.height);
        if (lead_ < backgroundItems_) backgroundItems_ = 0;  // an item under it changed
    } else {
        if (image_.Width() != g.width || image_.Height() != g.height)
            image_ = Image(g.width, g.height);
        damage_.assign(1, whole);
        background_ = Image();
        backgroundItems_ = 0;
    }
    const bool part = !damage_.empty() && damage_[0] != whole;
    // Items that stayed as they were for two frames in a row, under the ones that change, are
    // likely to stay so: their picture is drawn once and the damage copied from it.
    const std::size_t steady = follows ? std::min(lead_, lastLead_) : 0;
    if (part && backgroundItems_ == 0 && steady > 0) {
        if (background_.Width() != g.width || background_.Height() != g.height)
            background_ = Image(g.width, g.height);
        Paint(background_.Surface(), g, {whole}, false, 0, steady);
        backgroundItems_ = steady;
    }
    if (!damage_.empty())
        Paint(image_.Surface(), g, damage_, part, part ? backgroundItems_ : 0, next_.size());

    last_.swap(next_);
    stats_ = {};
    for (const Placed& p : last_) stats_ += p.counts;
    lastSetup_ = setup;
    lastShown_ = true;
    lastLead_ = follows ? lead_ : 0;
    return image_;
}

void Rasterizer::DrawInBands(const engine::DrawList& list, int bandRows,
                             const std::function<void(const Band&)>& take) {
    if (bandRows < 1)
        throw engine::ArgumentException("Render: a band is at least one row, not " +
                                        std::to_string(bandRows));
    const Geometry g = Begin(list);
    lastShown_ = false;  // image_ will not show this frame
    PlaceAll(list, g, false);
    stats_ = {};
    for (const Placed& p : next_) stats_ += p.counts;
    Image band(g.width, std::min(bandRows, g.height));
    for (int top = 0; top < g.height; top += band.Height()) {
        const int rows = std::min(band.Height(), g.height - top);
        // The band's first row is the picture's row `top`: items are placed as in the whole
        // picture and land in the band shifted by a whole number of rows, pixel for pixel.
        cairo_surface_set_device_offset(band.Surface(), 0, -top);
        Paint(band.Surface(), g, {{0, top, g.width, rows}}, false, 0, next_.size());
        take({band, top, rows, g.height});
    }
    last_.swap(next_);
}

// Fills next_ with the frame's items in drawing order. When the frame follows the last one on
// the same picture, an item equal to the last frame's at its place is taken over as it was, and
// the pixels of every item that is not (the old one's and the new one's) become damage.
void Rasterizer::PlaceAll(const engine::DrawList& list, const Geometry& g, bool follows) {
    const auto& items = list.items;
    const std::size_t n = sorted_.size(), m = follows ? last_.size() : 0;
    next_.resize(n);
    auto place = [&](std::size_t i) {
        Place(items[sorted_[i]], g, next_[i]);
        if (!next_[i].box.Empty()) damage_.push_back(next_[i].box);
    };
    auto gone = [&](std::size_t j) {
        if (!last_[j].box.Empty()) damage_.push_back(last_[j].box);
    };
    auto same = [&](std::size_t i, std::size_t j) { return items[sorted_[i]] == last_[j].item; };
    lead_ = 0;
    if (!follows) {
        for (std::size_t i = 0; i < n; ++i) Place(items[sorted_[i]], g, next_[i]);
        return;
    }
    if (n == m) {  // item by item: the common case of things that moved or changed colour
        lead_ = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (same(i, i)) {
                std::swap(next_[i], last_[i]);
            } else {
                lead_ = std::min(lead_, i);
                gone(i);
                place(i);
            }
        }
        return;
    }
    // Items came or went: what both frames begin and end with is kept, the rest replaced.
    std::size_t lead = 0, tail = 0;
    while (lead < std::min(n, m) && same(lead, lead)) ++lead;
    while (tail < std::min(n, m) - lead && same(n - 1 - tail, m - 1 - tail)) ++tail;
    for (std::size_t j = lead; j < m - tail; ++j) gone(j);
    for (std::size_t i = 0; i < lead; ++i) std::swap(next_[i], last_[i]);
    for (std::size_t i = n - tail; i < n; ++i) std::swap(next_[i], last_[i + m - n]);
    for (std::size_t i = lead; i < n - tail; ++i) place(i);
    lead_ = lead;
}

void Rasterizer::Place(const DrawItem& item, const Geometry& g, Placed& out) {
    out.item = item;
    out.box = {};
    out.counts = {};
    if (item.space == DrawSpace::World && !g.worldDrawable) {
        out.counts.skippedItems = 1;
    } else if (item.shape == DrawShape::Text) {
        PlaceText(item, g, out);
    } else if (!ShapeIsDrawable(item)) {
        out.counts.skippedItems = 1;
    } else {
        out.counts.items = 1;
        out.box =
            ShapeBox(item, item.space == DrawSpace::World ? g.world : g.screen, g.width, g.height);
    }
}

void Rasterizer::PlaceText(const DrawItem& item, const Geometry& g, Placed& out) {
    ScreenText s = ToScreen(item, g.view);
    if (!Finite(s.center) || !Finite(s.box) || !Finite(s.rotation) || !Finite(s.fontSize) ||
        s.fontSize <= 0 || s.fontSize > Typesetter::kMaxFontSize) {
        out.counts.skippedItems = 1;
        return;
    }
    out.counts.items = 1;
    out.counts.textRuns = 1;
    if (item.text.empty()) return;
    Vector2 box{std::max(s.box.x, 0.0f), std::max(s.box.y, 0.0f)};
    const LaidText& laid = text_.Lay(item.text, s.fontSize, item.bold, s.box, item.align);
    out.counts.glyphs = laid.glyphs;
    out.counts.unknownGlyphs = laid.unknownGlyphs;
    if (laid.inkWidth <= 0 || laid.inkHeight <= 0) return;  // no ink: nothing to see
    Vector2 at = PlaceInBox(laid, s.box, item.align);
    constexpr float kSlack = 0.5f;  // anti-aliasing may touch the box's edge
    float left = at.x + laid.inkX, top = at.y + laid.inkY;
    if (left < -kSlack || top < -kSlack || left + laid.inkWidth > box.x + kSlack ||
        top + laid.inkHeight > box.y + kSlack)
        out.counts.overflowingTexts = 1;
    if (item.fill.a <= 0) return;
    out.box = DeviceBox(TextMatrix(s, box, g.height), left, top, left + laid.inkWidth,
                        top + laid.inkHeight, kTextMargin, g.width, g.height);
}

// Makes the damage disjoint: overlapping boxes become the box around both, until none overlap.
// Damage over more than half the picture is the whole picture: one pass over all of it costs
// less than clipping every item to many boxes.
void Rasterizer::MergeDamage(int width, int height) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size(); ++i)
            for (std::size_t j = i + 1; j < damage_.size();) {
                if (damage_[i].Overlaps(damage_[j])) {
                    damage_[i] = Union(damage_[i], damage_[j]);
                    damage_[j] = damage_.back();
                    damage_.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
    }
    long long area = 0;
    for (const PixelBox& b : damage_) area += static_cast<long long>(b.width) * b.height;
    if (2 * area > static_cast<long long>(width) * height) damage_.assign(1, {0, 0, width, height});
}

// Paints items [from, to) of next_ over `boxes`, one box at a time, and every one of them that
// reaches the box, in order, clipped to the box when `clip` (an item that reaches several boxes
// is drawn in each, the boxes being disjoint); without, there is one box, all the target holds.
// From the first item, the box is cleared first (unless that item covers the picture); from a
// later one, the box is copied from the background, the picture of the items before it.
//
// Cairo draws a shape that a box's edge cuts as it draws it whole but for one thing: in a row
// where a sloped edge of the shape lies outside the box, the box's straight edge stands in for
// it, and the row may then be taken whole where it was sampled finely. Where a shape's own
// sub-paths overlap (a course's joints), such a pixel can come out a few steps of 255 apart from
// a full redraw's: the same to the eye (tests/render hold both to that).
void Rasterizer::Paint(cairo_surface_t* target, const Geometry& g,
                       const std::vector<PixelBox>& boxes, bool clip, std::size_t from,
                       std::size_t to) {
    if (from > 0) {
        cairo_surface_flush(target);
        cairo_surface_flush(background_.Surface());
        unsigned char* out = cairo_image_surface_get_data(target);
        const std::uint8_t* in = background_.Data();
        const int stride = background_.Stride();
        for (const PixelBox& b : boxes) {
            for (int y = b.y; y < b.y + b.height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * stride + b.x * 4;
                std::memcpy(out + at, in + at, static_cast<std::size_t>(b.width) * 4);
            }
            cairo_surface_mark_dirty_rectangle(target, b.x, b.y, b.width, b.height);
        }
    }
    cairo_t* cr = cairo_create(target);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The water under a level usually covers the screen: clearing first would paint every
    // pixel twice.
    const bool covered =
        from > 0 ||
        (!next_.empty() && !next_[0].box.Empty() && next_[0].item.shape != DrawShape::Text &&
         FillCoversPicture(next_[0].item,
                           next_[0].item.space == DrawSpace::World ? g.world : g.screen, g.width,
                           g.height));
    for (const PixelBox& box : boxes) {
        cairo_save(cr);
        if (clip) {
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            cairo_clip(cr);
        }
        if (!covered) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            SetSource(cr, g.clear);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        for (std::size_t i = from; i < to; ++i)
            if (box.Overlaps(next_[i].box)) PaintItem(cr, next_[i].item, g, clip ? &box : nullptr);
        cairo_restore(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("Render: drawing failed: ") +
                                 cairo_status_to_string(status));
}

void Rasterizer::PaintItem(cairo_t* cr, const DrawItem& item, const Geometry& g,
                           const PixelBox* clip) {
    if (item.shape == DrawShape::Text) {
        PaintText(cr, item, g);
        return;
    }
    const cairo_matrix_t& m = item.space == DrawSpace::World ? g.world : g.screen;
    cairo_set_matrix(cr, &m);
    if (item.shape != DrawShape::Polyline || !clip) {
        PaintShape(cr, item);
        return;
    }
    // A course crosses much of the picture: only its segments that reach the clip are drawn
    // (each costs as much as a small shape), and none at all when none does.
    const auto& q = item.points;
    const double d = item.lineWidth / 2.0;
    segments_.resize(q.size() - 1);
    bool any = false;
    for (std::size_t i = 0; i + 1 < q.size(); ++i) {
        segments_[i] = clip->Overlaps(
            DeviceBox(m, std::min(q[i].x, q[i + 1].x) - d, std::min(q[i].y, q[i + 1].y) - d,
                      std::max(q[i].x, q[i + 1].x) + d, std::max(q[i].y, q[i + 1].y) + d,
                      kShapeMargin, g.width, g.height));
        any = any || segments_[i];
    }
    if (any) PaintShape(cr, item, [this](std::size_t i) { return segments_[i] != 0; });
}

void Rasterizer::PaintShape(cairo_t* cr, const DrawItem& item,
                            const std::function<bool(std::size_t)>& segments) {
    const bool outline = item.stroke.a > 0 && item.lineWidth > 0;
    if (item.shape == DrawShape::Polyline) {
        // Cairo's own stroke: a band filled instead costs as much here (the time goes into
        // scanning the strip's rows, not into its outline), so nothing is gained by it. Only the
        // segments wanted are stroked, each run of them a sub-path of one stroke, so that where
        // runs meet or cross a see-through line still blends once; a run's round end lies
        // within the strip.
        if (!outline) return;
        SetSource(cr, item.stroke);
        const auto& p = item.points;
        bool open = false;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            if (segments && !segments(i)) {
                open = false;
                continue;
            }
            if (!open) cairo_move_to(cr, p[i].x, p[i].y);
            cairo_line_to(cr, p[i + 1].x, p[i + 1].y);
            open = true;
        }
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
        PathOutlineBand(cr, item, Contours::Outer)) {
        SetSource(cr, item.stroke);
        cairo_fill(cr);
        PathOutlineBand(cr, item, Contours::Inner);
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
    if (PathOutlineBand(cr, item, Contours::Both)) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else {
        path();
        cairo_set_line_width(cr, item.lineWidth);
        cairo_stroke(cr);
    }
}

void Rasterizer::PaintText(cairo_t* cr, const DrawItem& item, const Geometry& g) {
    ScreenText s = ToScreen(item, g.view);
    Vector2 box{std::max(s.box.x, 0.0f), std::max(s.box.y, 0.0f)};
    const LaidText& laid = text_.Lay(item.text, s.fontSize, item.bold, s.box, item.align);
    Vector2 at = PlaceInBox(laid, s.box, item.align);
    cairo_matrix_t m = TextMatrix(s, box, g.height);
    cairo_set_matrix(cr, &m);
    cairo_move_to(cr, at.x, at.y);
    SetSource(cr, item.fill);
    pango_cairo_show_layout(cr, laid.layout);
    cairo_new_path(cr);
}

}  // namespace render
