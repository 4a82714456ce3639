/*
 * Registers the box's colors, outline and corner radius as loadable fields.
 */
#include "engine/ui/UIBox.h"

HARBOUR_COMPONENT(engine::UIBox) {
    r.Field("color", &engine::UIBox::color);
    r.Field("outline", &engine::UIBox::outline);
    r.Field("outlineWidth", &engine::UIBox::outlineWidth);
    r.Field("radius", &engine::UIBox::radius);
}
