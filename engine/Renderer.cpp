#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Renderers register as they are made and leave as they are destroyed, so the builder walks
// only them, in the order they were made.
std::vector<Renderer*>& Registry() {
    return RunState<std::vector<Renderer*>, struct RenderersOfTheRun>();
}

}  // namespace

DrawItem& DrawSink::Next() {
    if (used_ == items_.size()) {
        ++used_;
        return items_.emplace_back();
    }
    // Every field back to its default, keeping the storage of the points and the text.
    static const DrawItem kDefault;
    DrawItem& item = items_[used_++];
    item.shape = kDefault.shape;
    item.space = kDefault.space;
    item.layer = kDefault.layer;
    item.order = kDefault.order;
    item.fill = kDefault.fill;
    item.stroke = kDefault.stroke;
    item.lineWidth = kDefault.lineWidth;
    item.center = kDefault.center;
    item.size = kDefault.size;
    item.rotation = kDefault.rotation;
    item.radius = kDefault.radius;
    item.points.clear();
    item.text.clear();
    item.fontSize = kDefault.fontSize;
    item.align = kDefault.align;
    item.bold = kDefault.bold;
    return item;
}

void DrawSink::Finish() {
    items_.resize(used_);
}

GroundPlacement GroundPlacement::Of(const Transform& transform) {
    GroundPlacement g;
    Vector3 p = transform.Position();
    g.position = {p.x, p.z};
    // The yaw is the heading of the object's forward axis on the ground: atan2(f.x, f.z), the
    // same angle as the Euler yaw. A yaw turns forward (z) toward right (x), clockwise seen from
    // above, so the counter-clockwise rotation is its negative.
    Vector3 f = transform.Rotation() * Vector3::Forward();
    float h = std::hypot(f.x, f.z);
    if (h > 1e-6f) {
        g.cos = f.z / h;
        g.sin = -f.x / h;
        g.rotation = std::atan2(g.sin, g.cos) * kRad2Deg;
    } else {
        // Forward points straight up or down: the yaw is the Euler one.
        g.rotation = -transform.EulerAngles().y;
        g.cos = std::cos(g.rotation * kDeg2Rad);
        g.sin = std::sin(g.rotation * kDeg2Rad);
    }
    Vector3 s = transform.LossyScale();
    g.scale = {s.x, s.z};
    return g;
}

float GroundPlacement::Length(float local) const {
    return local * (std::fabs(scale.x) + std::fabs(scale.y)) / 2;
}

Renderer::Renderer() {
    Registry().push_back(this);
}

Renderer::~Renderer() {
    auto& all = Registry();
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end()) all.erase(it);
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::Describe(RecordBuilder<Renderer>& r) {
    r.Field("layer", &Renderer::layer);
    r.Field("order", &Renderer::order);
}

}  // namespace engine

HARBOUR_COMPONENT(engine::Renderer) {
    engine::Renderer::Describe(r);
}
