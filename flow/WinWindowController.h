#pragma once
// WinWindowController: the win window. Its button asks for an interstitial, schedules the next
// level one second later on the window's own timeline and asks the window to close; the window's
// content gives it a closing fade longer than that second, so the next level still comes.
#include "engine/ui/UIScreen.h"

class WinWindowController : public engine::UIWindow {
  public:
    void NextLevel();
};
