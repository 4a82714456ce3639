/*
 * Turns the settings of polygons, rounded rectangles, ellipses and line strips into world-space
 * draw items. Renderer::Items first asks SameInputs, which compares the settings with a kept copy
 * and updates that copy; Emit runs only when they differ or the transform has changed. The filled
 * shapes build their item through Frame and Start and then add their own geometry, while a line
 * strip fills its item itself.
 */
#include "engine/RendererShapes.h"

#include <cmath>

#include "engine/Transform.h"

namespace engine {

// The offset goes through the object's placement, so it is scaled and turned with it. The scale
// stays the object's but acts along the shape's own axes, before the turn: at scale (2, 1) and
// rotation 90, the local point (1, 0) becomes (2, 0) and then (0, 2).
GroundPlacement ShapeRenderer::Frame() const {
    const GroundPlacement& g = Placement();
    if (offset == Vector2{} && rotation == 0) return g;
    GroundPlacement s = g;
    s.position = g.Apply(offset);
    if (rotation != 0) {
        if (rotation != turnOf_) {
            turnOf_ = rotation;
            turnCos_ = std::cos(rotation * kDeg2Rad);
            turnSin_ = std::sin(rotation * kDeg2Rad);
        }
        // The object's heading turned on by the shape's own rotation.
        s.rotation = g.rotation + rotation;
        // Sums of angles, so no further cosine or sine is taken: a heading of 30 and a rotation of
        // 60 give cos 0.866 * 0.5 - 0.5 * 0.866 = 0 and sin 0.5 * 0.5 + 0.866 * 0.866 = 1, which
        // is 90 degrees.
        s.cos = g.cos * turnCos_ - g.sin * turnSin_;
        s.sin = g.sin * turnCos_ + g.cos * turnSin_;
    }
    return s;
}

// Asking also updates the kept copy, so callers must reach this on every call. A setting that Emit
// comes to read has to be added here too, or a change to it alone would leave the old items in
// use.
bool ShapeRenderer::SameShape() {
    Settings& k = kept_;
    const std::uint32_t diff = Diff(k.layer, layer) | Diff(k.order, order) |
                               Diff(k.fill, fillColor) | Diff(k.outline, outlineColor) |
                               Diff(k.outlineWidth, outlineWidth) | Diff(k.offset, offset) |
                               Diff(k.rotation, rotation);
    if (diff == 0) return true;
    // The values follow the declaration order of Settings; swapping the two colours would still
    // compile.
    k = {layer, order, fillColor, outlineColor, outlineWidth, offset, rotation};
    return false;
}

// The reference holds only until the next sink.Next(), which may grow the list and move its items.
DrawItem& ShapeRenderer::Start(DrawSink& sink, const GroundPlacement& at, DrawShape shape) const {
    DrawItem& item = sink.Next();
    item.shape = shape;
    item.space = DrawSpace::World;
    item.layer = layer;
    item.order = order;
    item.fill = fillColor;
    item.stroke = outlineColor;
    item.lineWidth = at.Length(outlineWidth);
    item.center = at.position;
    item.rotation = at.rotation;
    return item;
}

void PolygonRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    const GroundPlacement at = Frame();
    DrawItem& item = Start(sink, at, DrawShape::Polygon);
    item.rotation = 0;  // the points carry it
    item.points.reserve(points.size());
    for (Vector2 p : points) item.points.push_back(at.Apply(p));
}

void RoundRectRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    const GroundPlacement at = Frame();
    DrawItem& item = Start(sink, at, DrawShape::RoundRect);
    // A mirrored object has a negative scale, but extents stay positive: size (2, 1) at scale (-3,
    // 2) gives (6, 2).
    item.size = {std::fabs(size.x * at.scale.x), std::fabs(size.y * at.scale.y)};
    // One radius serves both axes, so uneven scales are averaged: 1 at scale (1, 3) becomes 2.
    item.radius = at.Length(cornerRadius);
}

void EllipseRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    const GroundPlacement at = Frame();
    DrawItem& item = Start(sink, at, DrawShape::Ellipse);
    item.size = {std::fabs(size.x * at.scale.x), std::fabs(size.y * at.scale.y)};
}

void LineStripRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    DrawItem& item = sink.Next();
    item.shape = DrawShape::Polyline;
    item.space = DrawSpace::World;
    item.layer = layer;
    item.order = order;
    item.fill = {0, 0, 0, 0};
    item.stroke = color;
    item.points.reserve(points.size());
    // World points are copied untouched, and the object's placement and scale play no part.
    if (worldSpace) {
        item.lineWidth = width;
        item.points.assign(points.begin(), points.end());
        return;
    }
    const GroundPlacement& at = Placement();
    item.lineWidth = at.Length(width);
    item.center = at.position;
    for (Vector2 p : points) item.points.push_back(at.Apply(p));
}

bool PolygonRenderer::SameInputs(const DrawContext&) {
    const bool shape = SameShape();
    // Keep stands on the left so that it runs even when the shape differs. Were it skipped while
    // the points went from A to B, A would stay kept, and a return to A would pass as unchanged
    // with B still drawn.
    return Keep(keptPoints_, points) && shape;
}

bool RoundRectRenderer::SameInputs(const DrawContext&) {
    const std::uint32_t diff = Diff(keptSize_, size) | Diff(keptCornerRadius_, cornerRadius);
    if (diff != 0) {
        keptSize_ = size;
        keptCornerRadius_ = cornerRadius;
    }
    // SameShape comes first for the same reason: a changed size must not stop it from updating its
    // copy.
    return SameShape() && diff == 0;
}

bool EllipseRenderer::SameInputs(const DrawContext&) {
    const std::uint32_t diff = Diff(keptSize_, size);
    if (diff != 0) keptSize_ = size;
    return SameShape() && diff == 0;
}

bool LineStripRenderer::SameInputs(const DrawContext&) {
    Settings& k = kept_;
    const std::uint32_t diff = Diff(k.layer, layer) | Diff(k.order, order) | Diff(k.color, color) |
                               Diff(k.width, width) | Diff(k.worldSpace, worldSpace);
    if (diff != 0) k = {layer, order, color, width, worldSpace};
    return Keep(keptPoints_, points) && diff == 0;
}

void ShapeRenderer::Describe(RecordBuilder<ShapeRenderer>& r) {
    r.Base<Renderer>();
    r.Field("fillColor", &ShapeRenderer::fillColor);
    r.Field("outlineColor", &ShapeRenderer::outlineColor);
    r.Field("outlineWidth", &ShapeRenderer::outlineWidth);
    r.Field("offset", &ShapeRenderer::offset);
    r.Field("rotation", &ShapeRenderer::rotation);
}

void PolygonRenderer::Describe(RecordBuilder<PolygonRenderer>& r) {
    r.Base<ShapeRenderer>();
    r.Field("points", &PolygonRenderer::points);
}

void RoundRectRenderer::Describe(RecordBuilder<RoundRectRenderer>& r) {
    r.Base<ShapeRenderer>();
    r.Field("size", &RoundRectRenderer::size);
    r.Field("cornerRadius", &RoundRectRenderer::cornerRadius);
}

void EllipseRenderer::Describe(RecordBuilder<EllipseRenderer>& r) {
    r.Base<ShapeRenderer>();
    r.Field("size", &EllipseRenderer::size);
}

// A strip builds on Renderer directly, so it has no fill, offset or rotation of its own to
// register.
void LineStripRenderer::Describe(RecordBuilder<LineStripRenderer>& r) {
    r.Base<Renderer>();
    r.Field("points", &LineStripRenderer::points);
    r.Field("color", &LineStripRenderer::color);
    r.Field("width", &LineStripRenderer::width);
    r.Field("worldSpace", &LineStripRenderer::worldSpace);
}

}  // namespace engine

HARBOUR_COMPONENT(engine::ShapeRenderer) {
    engine::ShapeRenderer::Describe(r);
}
HARBOUR_COMPONENT(engine::PolygonRenderer) {
    engine::PolygonRenderer::Describe(r);
}
HARBOUR_COMPONENT(engine::RoundRectRenderer) {
    engine::RoundRectRenderer::Describe(r);
}
HARBOUR_COMPONENT(engine::EllipseRenderer) {
    engine::EllipseRenderer::Describe(r);
}
HARBOUR_COMPONENT(engine::LineStripRenderer) {
    engine::LineStripRenderer::Describe(r);
}
