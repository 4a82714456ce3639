/*
 * Draws an object's text label as a screen-space item. On each Emit the label supplies the text,
 * colour, font size and alignment, while this component supplies the box, rotation, boldness and
 * sort keys. Sizes are worked out from the context's screen size each time, so a resized screen
 * needs no extra step.
 */
#include "engine/RendererText.h"

#include "engine/ui/Text.h"

namespace engine {

static_assert(static_cast<int>(TextAnchor::LowerRight) == static_cast<int>(TextAlign::LowerRight) &&
                  static_cast<int>(TextAnchor::MiddleCenter) ==
                      static_cast<int>(TextAlign::MiddleCenter),
              "a label's anchor and a text item's alignment list the same nine places in order");

void TextRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    const Text* label = GetComponent<Text>();
    // Leaves before Next is called, so a missing or empty label adds no item to the list.
    if (!label || !label->IsActiveAndEnabled() || label->GetText().empty()) return;
    DrawItem& item = sink.Next();
    item.shape = DrawShape::Text;
    item.space = DrawSpace::Screen;
    item.layer = layer;
    item.order = order;
    item.fill = label->color;
    item.center = {boxCenter.x * context.screenSize.x, boxCenter.y * context.screenSize.y};
    item.size = {boxSize.x * context.screenSize.x, boxSize.y * context.screenSize.y};
    item.rotation = rotation;
    item.text = label->GetText();
    // Only the height counts: with a reference of 1920, a screen 960 high draws size 40 at 20. A
    // reference of zero or less means plain pixels and avoids the division.
    float scale = referenceHeight > 0 ? context.screenSize.y / referenceHeight : 1.0f;
    item.fontSize = static_cast<float>(label->fontSize) * scale;
    item.align = static_cast<TextAlign>(label->alignment);
    item.bold = bold;
}

void TextRenderer::Describe(RecordBuilder<TextRenderer>& r) {
    r.Base<Renderer>();
    r.Field("boxCenter", &TextRenderer::boxCenter);
    r.Field("boxSize", &TextRenderer::boxSize);
    r.Field("referenceHeight", &TextRenderer::referenceHeight);
    r.Field("bold", &TextRenderer::bold);
    r.Field("rotation", &TextRenderer::rotation);
}

}  // namespace engine

HARBOUR_COMPONENT(engine::TextRenderer) {
    engine::TextRenderer::Describe(r);
}
