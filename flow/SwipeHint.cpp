/*
 * Slides and fades an arrow over a boat. Show stores the boat, the direction and a zero clock;
 * each update advances the clock, and Place derives position, rotation and opacity from it alone.
 * The original colours are kept apart, so that each fade starts from them.
 */
#include "flow/SwipeHint.h"

#include <cmath>

#include "engine/RendererShapes.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "gameplay/BoatMovement.h"

HARBOUR_COMPONENT(SwipeHint) {
    r.Field("travel", &SwipeHint::travel);
    r.Field("period", &SwipeHint::period);
    r.Field("height", &SwipeHint::height);
}

namespace {
void CollectShapes(engine::SceneObject& o, std::vector<engine::ShapeRenderer*>& out) {
    for (engine::ShapeRenderer* r : o.GetComponents<engine::ShapeRenderer>()) out.push_back(r);
    for (engine::Transform* child : o.GetTransform().Children()) CollectShapes(child->Owner(), out);
}
}  // namespace

void SwipeHint::Show(BoatMovement& boat, engine::Vector3 direction) {
    // Colours are captured once, before Place first changes them. Reading them again on a later
    // Show would take a half-faded opacity as the full one.
    if (shapes_.empty()) {
        std::vector<engine::ShapeRenderer*> found;
        CollectShapes(Owner(), found);
        for (engine::ShapeRenderer* r : found)
            shapes_.push_back(
                {engine::Ref<engine::ShapeRenderer>(r), r->fillColor, r->outlineColor});
    }
    boat_ = &boat;
    direction_ = direction.Normalized();
    elapsed_ = 0;
    if (!Owner().ActiveSelf()) Owner().SetActive(true);
    // Places the arrow at once, so that it does not stay at its previous spot until the next
    // update.
    Place();
}

void SwipeHint::Hide() {
    boat_ = nullptr;
    if (Owner().ActiveSelf()) Owner().SetActive(false);
}

bool SwipeHint::Showing() const {
    return Owner().ActiveInHierarchy() && boat_.Get() != nullptr;
}

const BoatMovement* SwipeHint::Boat() const {
    return boat_.Get();
}

void SwipeHint::OnUpdate() {
    if (!boat_) {
        Hide();
        return;
    }
    elapsed_ += engine::Time::DeltaTime();
    Place();
}

void SwipeHint::Place() {
    BoatMovement* boat = boat_.Get();
    if (!boat) return;
    // With period 1.1 and 2.75 s elapsed, the remainder is 0.55 and cycle 0.5: at travel 1.6 the
    // arrow is 0.4 ahead of the boat at full opacity. A pass runs from 0.4 behind to 1.2 ahead. A
    // period of 0 or less avoids the division and holds cycle at 0, where the arrow is
    // transparent.
    const float cycle = period > 0 ? static_cast<float>(std::fmod(elapsed_, period) / period) : 0;
    // From a little behind the boat's centre to well ahead of it, brightest halfway.
    const engine::Vector3 at = boat->GetTransform().Position() +
                               direction_ * (travel * (cycle - 0.25f)) +
                               engine::Vector3{0, height, 0};
    engine::Transform& t = GetTransform();
    t.SetPosition(at);
    t.SetRotation(engine::Quaternion::LookRotation(direction_));
    const float fade = std::sin(cycle * engine::kPi);
    for (Shape& s : shapes_)
        if (engine::ShapeRenderer* r = s.renderer.Get()) {
            // Scales the stored opacity, not the current one, so the fade does not compound from
            // frame to frame.
            r->fillColor = {s.fill.r, s.fill.g, s.fill.b, s.fill.a * fade};
            r->outlineColor = {s.outline.r, s.outline.g, s.outline.b, s.outline.a * fade};
        }
}
