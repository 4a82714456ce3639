#pragma once
// Text: a UI text label. It holds the UTF-8 text a screen shows and how to draw it; the desktop
// front-end draws it, the headless one only keeps it. Under a UIFrame it is drawn at its
// fontSize scaled to the screen, smaller when it would not fit its box, and never below the
// frame's minFontPixels. Game code reads and writes the text; the
// other settings come from screen content.
#include <cstdint>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

// Where the text sits inside the label's rectangle.
enum class TextAnchor : std::int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text : public Component {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    // Counts the writes of the text, so a front-end lays the label out again only when it changed.
    std::uint32_t Revision() const { return revision_; }

    int fontSize = 36;  // reference pixels: what draws the label scales them to the screen
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // A text too long for one line breaks onto more lines inside the label's box (it shrinks
    // only when the lines would not fit); without it the text is made smaller to fit one line.
    bool wrap = false;

    static void Describe(RecordBuilder<Text>& r);

  private:
    std::string text_;
    std::uint32_t revision_ = 0;
};

}  // namespace engine
