/*
 * Turns shape and line-strip components into world-space draw items. A shape's Emit composes the
 * shape's own offset and rotation with the object's placement, has Start take an item from the
 * sink and fill the shared keys, colours and outline, then adds its own geometry. Line strips skip
 * that path, because they have neither a frame nor a fill of their own. The Describe functions
 * register the fields by name, and the component blocks at the end call them.
 */
#include "engine/RendererShapes.h"

#include <cmath>

#include "engine/Transform.h"

namespace engine {

namespace {

// The shape's own frame (offset, rotation) inside the object, composed with the object's.
GroundPlacement ShapeFrame(const Transform& transform, Vector2 offset, float rotation) {
    GroundPlacement g = GroundPlacement::Of(transform);
    // A shortcut for the default frame, which spares the trigonometry below.
    if (offset == Vector2{} && rotation == 0) return g;
    GroundPlacement s = g;
    // The offset goes through the object's whole placement, while the angles simply add: an object
    // at 30 degrees with a shape turned by 15 gives 45. The scale stays the object's. The copied
    // cos and sin still belong to the object's angle, so they must be worked out again.
    s.position = g.Apply(offset);
    s.rotation = g.rotation + rotation;
    s.cos = std::cos(s.rotation * kDeg2Rad);
    s.sin = std::sin(s.rotation * kDeg2Rad);
    return s;
}

}  // namespace

DrawItem& ShapeRenderer::Start(DrawSink& sink, const GroundPlacement& at, DrawShape shape) const {
    DrawItem& item = sink.Next();
    item.shape = shape;
    item.space = DrawSpace::World;
    item.layer = layer;
    item.order = order;
    item.fill = fillColor;
    item.stroke = outlineColor;
    // The width is given in object units and is scaled here, once, for all shapes. Size, radius
    // and points are left to the caller.
    item.lineWidth = at.Length(outlineWidth);
    item.center = at.position;
    item.rotation = at.rotation;
    return item;
}

void PolygonRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    GroundPlacement at = ShapeFrame(GetTransform(), offset, rotation);
    DrawItem& item = Start(sink, at, DrawShape::Polygon);
    item.rotation = 0;  // the points carry it
    item.points.reserve(points.size());
    for (Vector2 p : points) item.points.push_back(at.Apply(p));
}

void RoundRectRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    GroundPlacement at = ShapeFrame(GetTransform(), offset, rotation);
    DrawItem& item = Start(sink, at, DrawShape::RoundRect);
    // The absolute value keeps sizes positive on a mirrored object: a size.x of 2 at a scale.x of
    // -3 gives 6.
    item.size = {std::fabs(size.x * at.scale.x), std::fabs(size.y * at.scale.y)};
    item.radius = at.Length(cornerRadius);
}

void EllipseRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    GroundPlacement at = ShapeFrame(GetTransform(), offset, rotation);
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
    // World-space strips never read the transform, so moving or scaling the object leaves their
    // points and width alone.
    if (worldSpace) {
        item.lineWidth = width;
        item.points.assign(points.begin(), points.end());
        return;
    }
    GroundPlacement at = GroundPlacement::Of(GetTransform());
    item.lineWidth = at.Length(width);
    item.center = at.position;
    for (Vector2 p : points) item.points.push_back(at.Apply(p));
}

void ShapeRenderer::Describe(RecordBuilder<ShapeRenderer>& r) {
    // The base's fields are registered too, so a document can set them on the component. The
    // strings are the names documents use, so renaming one cuts off documents that set it.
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
