#pragma once
// The screen kinds of a UIFrame: a screen is a prefab under "Prefabs/Screens/" whose root object
// holds one UIPanel or UIWindow (or a controller derived from one, such as the HUD's or the win
// window's). The frame makes it from its identifier, the prefab's path, the first time it is
// shown, and keeps it for the rest of the scene.
//
// Panels stay on screen until hidden. Windows open one at a time over the panels; a window has a
// short opening fade and a closing fade whose lengths are screen content.
//
// Closing: a window asked to close (by itself, RequestClose, or by the frame,
// CloseCurrentWindow) stops taking touches at once, but its object stays active while it fades
// out for closeTransition seconds; only then is it deactivated. Everything the window owns keeps
// running meanwhile (routines, delayed actions), and stops when it is deactivated. So a window
// that schedules something and then asks to close must fade for longer than the delay: the win
// window schedules the next level one second after asking to close, so its content gives it a
// closeTransition above 1 s. Such a window says so (WorkAfterClose), and the level validator
// holds its content to it. The fades run on game time, the same timeline as delayed actions,
// so that holds at any time scale; while the time scale is 0 they run on real time, so a window
// over a paused game still opens and closes.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class UIFrame;

class UIScreen : public Component {
  public:
    // The identifier the frame made this screen from ("Prefabs/Screens/HUDPanel").
    const std::string& ScreenId() const { return screenId_; }
    // The frame that made it (from its creation hooks on, the frame it was made under); null for
    // a screen placed outside a frame.
    UIFrame* Frame() const;

  private:
    friend class UIFrame;
    std::string screenId_;
    Ref<UIFrame> frame_;
};

class UIPanel : public UIScreen {
  public:
    bool IsShown() const;
    void Hide();
};

enum class WindowState { Closed, Opening, Open, Closing };

class UIWindow : public UIScreen {
  public:
    float openTransition = 0.15f;   // seconds of fading in
    float closeTransition = 0.25f;  // seconds of fading out, active, before deactivation
    bool modal = true;  // while open, touches anywhere belong to the screens, not the game
    Color backdrop = {0, 0, 0, 0.5f};  // drawn over the whole screen beneath the window

    // The window asks to be closed: the frame closes it if it is the current window.
    void RequestClose();
    // Seconds after asking to close at which the window runs work it scheduled then; 0 for none.
    // Its closeTransition must be longer, or the work never runs.
    virtual float WorkAfterClose() const { return 0; }

    WindowState State() const { return state_; }
    // Open or opening: the window takes touches.
    bool IsOpen() const { return state_ == WindowState::Opening || state_ == WindowState::Open; }
    bool IsClosing() const { return state_ == WindowState::Closing; }
    // The transition's opacity now, 0 to 1: everything in the window is drawn with it.
    float Alpha() const;

  private:
    friend class UIFrame;
    WindowState state_ = WindowState::Closed;
    float elapsed_ = 0;    // seconds into the current transition
    float fromAlpha_ = 0;  // opacity the current transition started from
    int changedFrame_ = -1;
};

}  // namespace engine
