/*
 * Turns the label on the renderer's object into at most one screen-space text item. The box comes
 * from this renderer's viewport fractions and the screen size, the text and its look mostly from
 * the label. SameInputs records both sides on each call, so that a change in the label, the box or
 * the screen leads to a new Emit.
 */
#include "engine/RendererText.h"

#include "engine/ui/Text.h"

namespace engine {

// Emit casts one enum to the other by number, so a change that shifts either of these places in
// just one of them stops the build here.
static_assert(static_cast<int>(TextAnchor::LowerRight) == static_cast<int>(TextAlign::LowerRight) &&
                  static_cast<int>(TextAnchor::MiddleCenter) ==
                      static_cast<int>(TextAlign::MiddleCenter),
              "a label's anchor and a text item's alignment list the same nine places in order");

void TextRenderer::Emit(const DrawContext& context, DrawSink& sink) const {
    const Text* label = GetComponent<Text>();
    // Returning before sink.Next() leaves the renderer with an empty item list, which removes text
    // drawn earlier.
    if (!label || !label->IsActiveAndEnabled() || label->GetText().empty()) return;
    DrawItem& item = sink.Next();
    item.shape = DrawShape::Text;
    item.space = DrawSpace::Screen;
    item.layer = layer;
    item.order = order;
    item.fill = label->color;
    // On a 1080 by 1920 screen the default box has its centre at (540, 960) and measures 1080 by
    // 192 pixels.
    item.center = {boxCenter.x * context.screenSize.x, boxCenter.y * context.screenSize.y};
    item.size = {boxSize.x * context.screenSize.x, boxSize.y * context.screenSize.y};
    item.rotation = rotation;
    item.text = label->GetText();
    // A font size of 48 at reference height 1920 becomes 24 on a screen 960 high. A reference of
    // zero or less avoids the division and takes the font size as plain pixels.
    float scale = referenceHeight > 0 ? context.screenSize.y / referenceHeight : 1.0f;
    item.fontSize = static_cast<float>(label->fontSize) * scale;
    item.align = static_cast<TextAlign>(label->alignment);
    item.bold = bold;
}

bool TextRenderer::SameInputs(const DrawContext& context) {
    Inputs& k = kept_;
    std::uint32_t diff = Diff(k.layer, layer) | Diff(k.order, order) |
                         Diff(k.boxCenter, boxCenter) | Diff(k.boxSize, boxSize) |
                         Diff(k.referenceHeight, referenceHeight) | Diff(k.bold, bold) |
                         Diff(k.rotation, rotation) | Diff(k.screenSize, context.screenSize);
    // Stored without an early return, since the label's state below must be recorded on the same
    // call.
    k.layer = layer;
    k.order = order;
    k.boxCenter = boxCenter;
    k.boxSize = boxSize;
    k.referenceHeight = referenceHeight;
    k.bold = bold;
    k.rotation = rotation;
    k.screenSize = context.screenSize;
    // The label: the same one (by its instance id), shown or not, its text by the count of its
    // writes, and how it is drawn.
    const Text* label = GetComponent<Text>();
    const std::uint64_t id = label ? label->GetInstanceID() : 0;
    const bool shown = label && label->IsActiveAndEnabled();
    const std::uint32_t revision = label ? label->Revision() : 0;
    const std::int32_t fontSize = label ? label->fontSize : 0;
    const Color color = label ? label->color : Color{};
    const auto alignment = label ? static_cast<std::int32_t>(label->alignment) : 0;
    // The ids are 64 bits wide, so they are compared whole and only the outcome joins the 32-bit
    // mask; narrowing their difference could lose a change in the high bits.
    diff |= static_cast<std::uint32_t>(k.label != id) | Diff(k.labelShown, shown) |
            (k.textRevision ^ revision) | Diff(k.fontSize, fontSize) | Diff(k.color, color) |
            Diff(k.alignment, alignment);
    k.label = id;
    k.labelShown = shown;
    k.textRevision = revision;
    k.fontSize = fontSize;
    k.color = color;
    k.alignment = alignment;
    return diff == 0;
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
