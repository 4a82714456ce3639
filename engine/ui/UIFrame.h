#pragma once
// UIFrame: the root of a scene's screens (the object a UIHomeController's `uiFrame` points at).
// It covers the whole screen and holds two layers as child objects, made when first needed:
// "Panels" (panels stay until hidden, drawn in the order they were first shown) and "Windows"
// drawn above them (one open window at a time; windows still fading out are drawn beneath it).
// Other children of the frame's object are drawn first, beneath both layers.
//
// Screens are opened by identifier, the path of their prefab ("Prefabs/Screens/HUDPanel"): the
// first call makes the screen under its layer and later calls show the same instance again, so
// a reopened screen's components are enabled again (labels translate anew). An identifier with
// no prefab, or whose root holds no screen of the asked kind, is an error line naming it, and
// nothing opens.
//
// Sizes: offsets and font sizes in screen content are reference pixels, pixels of a screen of
// `referenceResolution`; the frame's scale turns them into the pixels of the screen in use. With
// the default Fit the reference rectangle is scaled to fit inside the screen, so content laid out
// for a 1080 x 1920 portrait screen fits on every screen from 9:19.5 portrait to 16:9 landscape.
// With `turnReference` a landscape screen (wider than tall) is measured against the reference
// turned on its side (1920 x 1080), so content laid out for both orientations (UIRect's
// landscape placement) keeps its size on a landscape screen instead of shrinking to the height.
//
// `minFontPixels` is the smallest text the frame draws: a label fitted to its box is never made
// smaller than that (content gives its labels boxes that hold them at that size; see Text).
// See UIScreen.h for the windows' transitions and ScreenLayout.h for drawing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/UIScreen.h"

namespace engine {

enum class UIScaleMode : int {
    Fit = 0,          // the smaller of the width and height ratios: the reference fits inside
    Expand = 1,       // the larger of the two: the reference covers the screen
    MatchWidth = 2,   // the width ratio
    MatchHeight = 3,  // the height ratio
};

class UIFrame : public Component {
  public:
    Vector2 referenceResolution = {1080, 1920};
    UIScaleMode scaleMode = UIScaleMode::Fit;
    bool turnReference = false;  // a landscape screen uses the reference turned on its side
    float minFontPixels = 0;     // no label is drawn smaller (pixels)

    // Shows a panel (making it the first time). Null, with an error line, when it cannot.
    UIPanel* ShowPanel(std::string_view screenId);
    // Hides a shown panel; false when there is none of that identifier.
    bool HidePanel(std::string_view screenId);
    // Opens a window over the panels; the window open until now closes (with its transition).
    // Opening the current window again leaves it as it is. Null, with an error line, when the
    // window cannot be made.
    UIWindow* OpenWindow(std::string_view screenId);
    // Closes the current window, if any.
    void CloseCurrentWindow();
    // The open window (null when none is open; a closing window is no longer current).
    UIWindow* CurrentWindow() const;
    // A screen made earlier by this frame, shown or not; null if it was never made.
    UIScreen* GetScreen(std::string_view screenId) const;

    // Pixels per reference pixel on a screen of this size.
    float ScaleFor(Vector2 screenSize) const;
    // Whether a screen of this size lays out in landscape (wider than tall).
    static bool IsLandscape(Vector2 screenSize) { return screenSize.x > screenSize.y; }

    // The layer objects (null until the first screen of the kind is made).
    SceneObject* PanelLayer() const { return panels_.Get(); }
    SceneObject* WindowLayer() const { return windows_.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Live frames on active objects, in the order they were enabled.
    static std::vector<UIFrame*> ActiveFrames();

  private:
    friend class UIWindow;
    UIScreen* Make(std::string_view screenId, bool window);
    SceneObject& Layer(bool windows);
    void Close(UIWindow& window);

    std::vector<std::pair<std::string, Ref<UIScreen>>> screens_;
    Ref<UIWindow> current_;
    Ref<SceneObject> panels_;
    Ref<SceneObject> windows_;
};

}  // namespace engine
