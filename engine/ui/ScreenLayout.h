#pragma once
// ScreenLayout: the screens' rectangles and their picture, from the live UIFrames.
//
// One walk serves drawing and touches alike, so what takes a touch is what the player sees on
// top. For each active frame, in the order frames were enabled: the frame's other children, its
// panel layer, then its window layer (windows fading out first, the open window last). For each
// active object, depth first in child order: its rectangle (UIRect, else the parent's), then its
// UIBox, its Button and its Text, then its children. A window multiplies the opacity of
// everything in it by its transition's opacity and first draws its backdrop over the whole screen.
//
// Items are screen items on layer kScreenLayer (above the world), in pixels, origin bottom left,
// with `order` rising in the walk's order. A label's font size is its Text's fontSize times the
// frame's scale, made smaller when the measured run would not fit its box (never larger), and
// never below the frame's minFontPixels (unless its own size is smaller still). Labels under a
// frame are drawn here: they need no TextRenderer of their own. A button that is held is drawn a
// little smaller, a busy one with pulsing dots, a selected one with its outline. Every placement
// is for the screen's orientation (UIRect's landscape placement on a screen wider than tall).
#include <optional>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Ref.h"
#include "engine/TextMetrics.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

class SceneObject;
class Button;

constexpr std::int32_t kScreenLayer = 1000;

// The screen the layout is made for: its size and its safe area, in pixels.
struct ScreenGeometry {
    Vector2 size;
    ScreenRect safeArea;
    // The run's screen (Screen::Size, which follows resizes) and the platform's safe area.
    static ScreenGeometry Current();
    // A screen of this size; the platform's safe area when the size is the run's, else none.
    static ScreenGeometry ForSize(Vector2 size);
};

// Adds the screens' items to the list, for the list's screen size (ScreenGeometry::ForSize) or
// for the given geometry.
void AddScreenItems(DrawList& list);
void AddScreenItems(DrawList& list, const ScreenGeometry& screen);

// The rectangle of an object of a frame's tree on that screen; none for an object under no frame.
std::optional<ScreenRect> LayoutRectOf(const SceneObject& object, const ScreenGeometry& screen);

// What a touch at a point reaches: the topmost interactive element there.
struct ScreenHit {
    bool claimed = false;  // a button or an open modal window is there
    Button* button = nullptr;
};
struct ScreenHits {
    struct Entry {
        ScreenRect rect;
        Button* button = nullptr;  // null: a modal window's block over the whole screen
    };
    std::vector<Entry> entries;  // in drawing order
    ScreenHit At(Vector2 point) const;
};
ScreenHits CollectScreenHits(const ScreenGeometry& screen);

// The measure of a run of label text at a font size in pixels (the platform's fonts).
TextMetrics MeasureLabel(std::string_view utf8, float fontSize, bool bold);
// The font size a label of `fontSize` pixels gets in a box: as given, or smaller to fit it.
float FitFontSize(std::string_view utf8, float fontSize, bool bold, Vector2 box);
// The same for a label that may break onto more lines inside the box's width.
float FitWrappedFontSize(std::string_view utf8, float fontSize, bool bold, Vector2 box);

}  // namespace engine
