/*
 * Builds the press feedback afresh on each emit as up to three world-space items: a filled rounded
 * rectangle, the same rectangle as a stroke, then an arrow. It keeps no drawing state: the pressed
 * boat and its pending direction are read from the board each time, so nothing has to be switched
 * off when the touch ends. World x and z serve as the 2D x and y throughout.
 */
#include "gameplay/BoatPressFeedback.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Fields.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/LevelManager.h"

HARBOUR_COMPONENT(BoatPressFeedback) {
    r.Base<engine::Renderer>();
    r.Field("glowColor", &BoatPressFeedback::glowColor);
    r.Field("outlineColor", &BoatPressFeedback::outlineColor);
    r.Field("outlineWidth", &BoatPressFeedback::outlineWidth);
    r.Field("padding", &BoatPressFeedback::padding);
    r.Field("arrowColor", &BoatPressFeedback::arrowColor);
    r.Field("arrowEdge", &BoatPressFeedback::arrowEdge);
    r.Field("arrowLength", &BoatPressFeedback::arrowLength);
    r.Field("glowOrder", &BoatPressFeedback::glowOrder);
}

// Both fields are inherited from the renderer base, so their defaults are set here and not beside
// the declarations.
BoatPressFeedback::BoatPressFeedback() {
    layer = 3;
    order = 10;
}

LevelManager* BoatPressFeedback::Board() const {
    return Owner().GetComponent<LevelManager>();
}

void BoatPressFeedback::Emit(const engine::DrawContext&, engine::DrawSink& sink) const {
    const LevelManager* board = Board();
    if (!board) return;
    const BoatMovement* boat = board->PressedBoat();
    if (!boat) return;

    // The boat's footprint: its collision volume on the ground plane, as placed now.
    const engine::GroundPlacement at = engine::GroundPlacement::Of(boat->GetTransform());
    // Without a box collider the footprint is 1 by 2 units, centred on the boat's position.
    engine::Vector2 half{0.5f, 1.0f};
    engine::Vector2 centre = at.position;
    if (const auto* box = boat->Owner().GetComponent<engine::BoxCollider>()) {
        // A mirrored (negative) scale would give a negative half size, hence the absolute values.
        // The ground scale's y belongs to the box's z.
        half = {std::fabs(box->size.x * at.scale.x) * 0.5f,
                std::fabs(box->size.z * at.scale.y) * 0.5f};
        centre = at.Apply({box->center.x, box->center.z});
    }
    // With the fallback halves and the default padding of 0.14 the rectangle is 1.28 by 2.28, with
    // a corner radius of 0.384.
    auto footprint = [&](std::int32_t itemOrder, engine::Color fill, engine::Color stroke) {
        engine::DrawItem& item = sink.Next();
        item.shape = engine::DrawShape::RoundRect;
        item.space = engine::DrawSpace::World;
        item.layer = layer;
        item.order = itemOrder;
        item.fill = fill;
        item.stroke = stroke;
        item.lineWidth = outlineWidth;
        item.center = centre;
        item.size = {2 * (half.x + padding), 2 * (half.y + padding)};
        item.rotation = at.rotation;
        item.radius = std::min(item.size.x, item.size.y) * 0.3f;
    };
    footprint(glowOrder, glowColor, {0, 0, 0, 0});
    footprint(order, {0, 0, 0, 0}, outlineColor);

    const std::optional<engine::Vector3> way = board->PendingDirection();
    if (!way) return;
    engine::Vector2 d{way->x, way->z};
    const float length = d.Magnitude();
    if (length <= 0) return;
    d = d * (1.0f / length);
    // How far the boat reaches along d: its half extents projected on the way it will sail.
    const engine::Vector2 acrossAxis{at.cos, at.sin};  // the boat's own x on the ground
    const engine::Vector2 alongAxis{-at.sin, at.cos};  // the boat's own z on the ground
    // For an unturned boat with halves 0.5 and 1, sailing along x gives a reach of 0.5 and along z
    // gives 1.
    const float reach = std::fabs(d.x * acrossAxis.x + d.y * acrossAxis.y) * half.x +
                        std::fabs(d.x * alongAxis.x + d.y * alongAxis.y) * half.y;
    const engine::Vector2 side{-d.y, d.x};
    // With a reach of 1 and the default sizes, the arrow starts at 1.29, its neck is at 1.95 and
    // its tip at 2.49.
    const float start = reach + padding + 0.15f;
    const float headLength = arrowLength * 0.45f;
    const float shaft = 0.14f, head = 0.36f;  // half widths, world units
    auto point = [&](float along, float across) { return centre + d * along + side * across; };
    engine::DrawItem& arrow = sink.Next();
    arrow.shape = engine::DrawShape::Polygon;
    arrow.space = engine::DrawSpace::World;
    arrow.layer = layer;
    arrow.order = order + 1;
    arrow.fill = arrowColor;
    arrow.stroke = arrowEdge;
    arrow.lineWidth = outlineWidth * 0.6f;
    arrow.center = centre;
    const float neck = start + arrowLength - headLength;
    // The points run round the outline in order, up one side to the tip and back down the other;
    // reordering them would make the edges cross.
    arrow.points = {point(start, shaft),           point(neck, shaft), point(neck, head),
                    point(start + arrowLength, 0), point(neck, -head), point(neck, -shaft),
                    point(start, -shaft)};
}
