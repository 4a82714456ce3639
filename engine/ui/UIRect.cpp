/*
 * Computes an element's rectangle from its parent's, the safe area and the scale.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

namespace engine {

ScreenRect UIRect::Place(const ScreenRect& parent, const ScreenRect& safe, float scale) const {
    const ScreenRect p = safeArea ? parent.Intersect(safe) : parent;
    const Vector2 size = p.Size();
    ScreenRect r;
    // In a parent from 0 to 1080 at scale 0.5, anchors of 0.5 with offsets -150 and 150 give 540 -
    // 75 = 465 and 540 + 75 = 615.
    r.min = {p.min.x + size.x * anchorMin.x + offsetMin.x * scale,
             p.min.y + size.y * anchorMin.y + offsetMin.y * scale};
    r.max = {p.min.x + size.x * anchorMax.x + offsetMax.x * scale,
             p.min.y + size.y * anchorMax.y + offsetMax.y * scale};
    // The min corner wins when corners cross.
    r.max = {std::max(r.max.x, r.min.x), std::max(r.max.y, r.min.y)};
    return r;
}

}  // namespace engine

HARBOUR_COMPONENT(engine::UIRect) {
    r.Field("anchorMin", &engine::UIRect::anchorMin);
    r.Field("anchorMax", &engine::UIRect::anchorMax);
    r.Field("offsetMin", &engine::UIRect::offsetMin);
    r.Field("offsetMax", &engine::UIRect::offsetMax);
    r.Field("safeArea", &engine::UIRect::safeArea);
}
