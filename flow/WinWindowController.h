#pragma once
// WinWindowController: the win window. Its button asks for an interstitial, schedules the next
// level one second later on the window's own timeline and asks the window to close; the window's
// content gives it a closing fade longer than that second, so the next level still comes.
#include "engine/ui/UIScreen.h"

class WinWindowController : public engine::UIWindow {
  public:
    // Seconds from the button to GameManager::NextLevel, on the window's timeline.
    static constexpr float kNextLevelDelay = 1.0f;

    void NextLevel();
    float WorkAfterClose() const override { return kNextLevelDelay; }
};
