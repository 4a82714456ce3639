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
    static std::vector<Renderer*> renderers;
    static bool once = [] {
        Engine::AddRunReset([] { renderers.clear(); });
        return true;
    }();
    (void)once;
    return renderers;
}

}  // namespace

DrawItem& DrawSink::Next() {
    if (used_ == items_.size()) {
        ++used_;
        return items_.emplace_back();
    }
    DrawItem& item = items_[used_++];
    std::vector<Vector2> points = std::move(item.points);
    std::string text = std::move(item.text);
    points.clear();
    text.clear();
    item = DrawItem{};
    item.points = std::move(points);
    item.text = std::move(text);
    return item;
}

void DrawSink::Finish() {
    items_.resize(used_);
}

GroundPlacement GroundPlacement::Of(const Transform& transform) {
    GroundPlacement g;
    Vector3 p = transform.Position();
    g.position = {p.x, p.z};
    // A yaw turns forward (z) toward right (x): clockwise seen from above.
    g.rotation = -transform.EulerAngles().y;
    Vector3 s = transform.LossyScale();
    g.scale = {s.x, s.z};
    g.cos = std::cos(g.rotation * kDeg2Rad);
    g.sin = std::sin(g.rotation * kDeg2Rad);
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
