/*
 * Changes a label's text and registers its fields, its colour and its anchors by name for loading
 * from content. Loaded text passes through SetText as well, so both ways of writing move the
 * revision.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::SetText(std::string text) {
    // Writing the same text again leaves the revision alone, so a front-end that watches it has no
    // layout to redo.
    if (text == text_) return;
    text_ = std::move(text);
    ++revision_;
}

void Text::Describe(RecordBuilder<Text>& r) {
    r.Field("text", &Text::text_, &Text::SetText);  // a loaded text counts as a change
    r.Field("fontSize", &Text::fontSize);
    r.Field("color", &Text::color);
    r.Field("alignment", &Text::alignment);
    r.Field("bold", &Text::bold);
    r.Field("wrap", &Text::wrap);
}

}  // namespace engine

HARBOUR_RECORD(engine::Color) {
    r.Field("r", &engine::Color::r);
    r.Field("g", &engine::Color::g);
    r.Field("b", &engine::Color::b);
    r.Field("a", &engine::Color::a);
}

// Loading goes by these names; the numbers behind them matter to AlignOf in ScreenLayout.cpp,
// which casts them.
HARBOUR_ENUM(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
             {"UpperCenter", engine::TextAnchor::UpperCenter},
             {"UpperRight", engine::TextAnchor::UpperRight},
             {"MiddleLeft", engine::TextAnchor::MiddleLeft},
             {"MiddleCenter", engine::TextAnchor::MiddleCenter},
             {"MiddleRight", engine::TextAnchor::MiddleRight},
             {"LowerLeft", engine::TextAnchor::LowerLeft},
             {"LowerCenter", engine::TextAnchor::LowerCenter},
             {"LowerRight", engine::TextAnchor::LowerRight});

HARBOUR_COMPONENT(engine::Text) {
    engine::Text::Describe(r);
}
