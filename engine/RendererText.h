#pragma once
// TextRenderer: draws the engine::Text label on its object as a screen-space text run. Labels
// have no rectangle of their own yet, so this renderer gives one: a box in viewport units (0 to 1
// across the screen, origin bottom left). The label's font size is pixels at `referenceHeight`
// and scales with the screen's height; its colour and alignment come from the label.
#include "engine/Renderer.h"

namespace engine {

class TextRenderer : public Renderer {
  public:
    Vector2 boxCenter = {0.5f, 0.5f};  // viewport units
    Vector2 boxSize = {1.0f, 0.1f};    // viewport units
    float referenceHeight = 1920;      // screen height, pixels, at which the font size is exact
    bool bold = false;
    float rotation = 0;  // degrees, counter-clockwise

    // Draws nothing when the object has no enabled label or the label is empty.
    void Emit(const DrawContext& context, DrawSink& sink) const override;
    static void Describe(RecordBuilder<TextRenderer>& r);

  protected:
    bool SameInputs(const DrawContext& context) override;

  private:
    // The settings, the screen and the label as last emitted (the label by its instance id, its
    // text by the count of its writes).
    struct Inputs {
        std::int32_t layer = 0, order = 0;
        Vector2 boxCenter, boxSize;
        float referenceHeight = 0;
        bool bold = false;
        float rotation = 0;
        Vector2 screenSize;
        std::uint64_t label = 0;
        bool labelShown = false;
        std::uint32_t textRevision = 0;
        std::int32_t fontSize = 0;
        Color color;
        std::int32_t alignment = 0;
    };
    Inputs kept_;
};

}  // namespace engine
