#pragma once
// UIRect: where a screen element sits, as a rectangle inside its parent's rectangle.
//
// Anchors are viewport units of the parent (0 to 1 across it, origin bottom left): anchorMin and
// anchorMax pick two corners inside the parent, and the offsets move those corners by reference
// pixels (pixels of the frame's reference resolution, multiplied by the frame's scale for the
// screen in use). So a bar along the top edge is anchors (0, 1)-(1, 1) with offsets (0, -120) and
// (0, 0); a fixed-size button centred near the bottom is anchors (0.5, 0.1) twice with offsets
// (-150, -50) and (150, 50); a full-parent fill is the default.
//
// With safeArea set, the parent's rectangle is first cut to the platform's safe area (what a
// notch or rounded corners leave clear), so content that must stay visible anchors to it while a
// background beside it still reaches the screen's edges. An object without a UIRect fills its
// parent's rectangle. The root of the tree is the screen: the object holding the UIFrame.
//
// One screen content serves both orientations: with `landscape` set, a screen wider than it is
// tall places the element by the landscape anchors and offsets instead (a button row along the
// bottom of a portrait screen can become a column beside the board on a landscape one).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

class UIRect : public Component {
  public:
    Vector2 anchorMin = {0, 0};
    Vector2 anchorMax = {1, 1};
    Vector2 offsetMin = {0, 0};  // reference pixels added to the anchorMin corner
    Vector2 offsetMax = {0, 0};  // reference pixels added to the anchorMax corner
    bool safeArea = false;       // lay out inside the parent cut to the safe area
    bool landscape = false;      // the four below place it on a landscape screen
    Vector2 landscapeAnchorMin = {0, 0};
    Vector2 landscapeAnchorMax = {1, 1};
    Vector2 landscapeOffsetMin = {0, 0};
    Vector2 landscapeOffsetMax = {0, 0};

    // The rectangle for a parent rectangle, a safe area, the frame's scale (pixels per reference
    // pixel) and the screen's orientation. A rectangle whose corners cross is collapsed to zero
    // width or height.
    ScreenRect Place(const ScreenRect& parent, const ScreenRect& safe, float scale,
                     bool landscapeScreen = false) const;
};

}  // namespace engine
