#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Renderers register as they are made and leave as they are destroyed, so the builder walks
// only them; the drawing order is kept sorted until one comes or goes or changes its keys.
struct Registry {
    std::vector<Renderer*> all;  // creation order
    std::vector<RendererKeys> sorted;
    bool resort = true;
};

Registry& Renderers() {
    return RunState<Registry, struct RenderersOfTheRun>();
}

// The heading and scale of a placement: what follows the world rotation and scale alone.
void SetHeading(const Transform& transform, GroundPlacement& g) {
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
    SetHeading(transform, g);
    return g;
}

float GroundPlacement::Length(float local) const {
    return local * (std::fabs(scale.x) + std::fabs(scale.y)) / 2;
}

Renderer::Renderer() {
    Registry& r = Renderers();
    r.all.push_back(this);
    r.resort = true;
}

Renderer::~Renderer() {
    Registry& r = Renderers();
    auto it = std::find(r.all.begin(), r.all.end(), this);
    if (it != r.all.end()) r.all.erase(it);
    r.resort = true;
}

const std::vector<Renderer*>& Renderer::All() {
    return Renderers().all;
}

const std::vector<RendererKeys>& Renderer::DrawingOrder() {
    Registry& r = Renderers();
    if (r.resort) {
        r.sorted.clear();
        r.sorted.reserve(r.all.size());
        for (Renderer* each : r.all) r.sorted.push_back({each, each->layer, each->order});
        std::stable_sort(r.sorted.begin(), r.sorted.end(),
                         [](const RendererKeys& a, const RendererKeys& b) {
                             return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
                         });
        r.resort = false;
    }
    return r.sorted;
}

void Renderer::NoteKeysChanged() {
    Renderers().resort = true;
}

const std::vector<DrawItem>& Renderer::Items(const DrawContext& context) {
    // SameInputs is asked every time, so that what it remembers is this frame's.
    const bool same = SameInputs(context);
    // While no transform at all has changed since the last look, this one has not either.
    const std::uint64_t last = Transform::LastMark();
    if (same && last == lookedAt_) return items_;
    if (!transform_) transform_ = &GetTransform();
    const std::uint64_t mark = transform_->ChangeMark();
    lookedAt_ = last;
    if (!same || mark != itemsMark_) {
        DrawSink sink(items_);
        Emit(context, sink);
        sink.Finish();
        itemsMark_ = mark;
    }
    return items_;
}

const GroundPlacement& Renderer::Placement() const {
    const Transform& t = GetTransform();
    if (t.ChangeMark() != placementMark_) {
        if (t.TurnMark() != headingMark_) {
            SetHeading(t, placement_);
            headingMark_ = t.TurnMark();
        }
        const Vector3 p = t.Position();
        placement_.position = {p.x, p.z};
        placementMark_ = t.ChangeMark();
    }
    return placement_;
}

void Renderer::Describe(RecordBuilder<Renderer>& r) {
    r.Field("layer", &Renderer::layer);
    r.Field("order", &Renderer::order);
}

}  // namespace engine

HARBOUR_COMPONENT(engine::Renderer) {
    engine::Renderer::Describe(r);
}
