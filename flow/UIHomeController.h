#pragma once
// UIHomeController: sits beside a level scene's UIFrame. As the level starts it shows the HUD
// panel; on LevelComplete it asks for an interstitial, plays the win cue and opens the win window
// one second later (on its own timeline); on LevelFail it opens the lose window at once.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/UIFrame.h"

class UIHomeController : public engine::Component {
  public:
    engine::Ref<engine::UIFrame> uiFrame;

    void ShowWin();
    void ShowLose();
    void CloseCurrentWindow();
    // Opens the language menu over the level.
    void ShowLanguageMenu();

    void OnCreate() override;
    void OnStart() override;
};
