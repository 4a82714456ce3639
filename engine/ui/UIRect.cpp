/*
 * Works out an element's rectangle in screen pixels from its parent's rectangle, and registers the
 * placement fields by name. The result depends on the component's fields and the arguments alone,
 * so nothing is remembered between calls.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

namespace engine {

ScreenRect UIRect::Place(const ScreenRect& parent, const ScreenRect& safe, float scale,
                         bool landscapeScreen) const {
    const bool turned = landscape && landscapeScreen;
    const Vector2 aMin = turned ? landscapeAnchorMin : anchorMin;
    const Vector2 aMax = turned ? landscapeAnchorMax : anchorMax;
    const Vector2 oMin = turned ? landscapeOffsetMin : offsetMin;
    const Vector2 oMax = turned ? landscapeOffsetMax : offsetMax;
    const ScreenRect p = safeArea ? parent.Intersect(safe) : parent;
    const Vector2 size = p.Size();
    ScreenRect r;
    // Along x, a parent from 0 to 1000 with both anchors at 0.5, offsets -150 and 150 and scale
    // 0.5 gives 425 to 575.
    r.min = {p.min.x + size.x * aMin.x + oMin.x * scale,
             p.min.y + size.y * aMin.y + oMin.y * scale};
    r.max = {p.min.x + size.x * aMax.x + oMax.x * scale,
             p.min.y + size.y * aMax.y + oMax.y * scale};
    // The min corner wins when corners cross: 80 to 20 becomes 80 to 80, never a negative size.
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
    r.Field("landscape", &engine::UIRect::landscape);
    r.Field("landscapeAnchorMin", &engine::UIRect::landscapeAnchorMin);
    r.Field("landscapeAnchorMax", &engine::UIRect::landscapeAnchorMax);
    r.Field("landscapeOffsetMin", &engine::UIRect::landscapeOffsetMin);
    r.Field("landscapeOffsetMax", &engine::UIRect::landscapeOffsetMax);
}
