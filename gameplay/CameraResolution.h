#pragma once
// CameraResolution: keeps the main camera's orthographic view fitted when the screen's aspect
// differs from the one the view was made for. With maintainWidth the visible width (defaultWeidth)
// stays and the view's height follows the aspect; without it the size stays and the view shifts
// sideways. The adapted coordinate is replaced, not offset: with the aspect unchanged it becomes 0.
//
// The harbour fit. A view captured once, when the scene starts, fits only the screen of that
// moment: turning a phone, resizing a window or a notch's safe area changing would leave the
// board cut off or shrunk to a sliver. So with maintainWidth, in a scene that declares a harbour
// (a collider tagged "ParkArena"), the view is made anew for the screen of the moment at the
// start and whenever the screen's size, its safe area or the board's area on it changes:
//   - the frame: the harbour area with the obstacles round it that touch it (its walls, the
//     finish bands in their gaps), and `margin` world units of water all round;
//   - the area: the screen element named `boardArea` (the screens' own word for where the board
//     goes, clear of their bars and buttons) within the safe area; without one, the safe area
//     less `reserveTop` and `reserveBottom` reference pixels (scaled as the screens scale them)
//     for the screens' bars, when the scene has screens at all;
//   - the view: the smallest orthographic size that holds the frame inside the area on both
//     axes, and the camera moved across the screen's plane so that the frame's middle is the
//     area's middle. defaultHeight, defaultWeidth and CameraPos take that view, as if the scene
//     had started on this screen, and the per-frame arithmetic above then keeps it.
// Without a harbour, or without maintainWidth, the view is captured once at the start.
//
// The harbour is seen from above, so "vertical" is the camera's height over the water: level
// content keeps the water far enough below the camera's rig that the shift never reaches it.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/Bounds.h"
#include "engine/ui/ScreenRect.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

class CameraResolution : public engine::Component {
  public:
    bool maintainWidth = true;
    int adaptPosition = 0;
    float defaultWeidth = 0;  // half the visible width the view is made for, world units
    float defaultHeight = 0;  // the orthographic size the view is made for
    engine::Vector3 CameraPos;

    float margin = 0.5f;                  // world units of water round the harbour's walls
    std::string boardArea = "BoardArea";  // the screen element the harbour is framed in
    float reserveTop = 190;     // reference pixels kept for the screens' top bar (no board area)
    float reserveBottom = 340;  // and for their buttons at the bottom

    void OnStart() override;
    void OnUpdate() override;

    // The harbour's frame in the world, margin included; none in a scene without a harbour.
    std::optional<engine::Bounds> HarbourFrame() const;
    // The part of the screen (pixels) the harbour is framed in, on the screen as it is now.
    engine::ScreenRect BoardArea();

  private:
    // What the view was made for; a change of any of it makes the view anew.
    struct FittedScreen {
        engine::Vector2 size;
        engine::ScreenRect area;
        bool operator==(const FittedScreen&) const = default;
    };
    void Refit(engine::Camera& camera, const engine::Bounds& frame, const FittedScreen& screen);

    std::optional<engine::Bounds> frame_;  // found at the start
    std::optional<FittedScreen> fittedFor_;
    engine::Ref<engine::SceneObject> areaObject_;
};
