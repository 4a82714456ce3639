#pragma once
// LoseWindowController: the lose window. Its button restarts the level at once and closes it.
#include "engine/ui/UIScreen.h"

class LoseWindowController : public engine::UIWindow {
  public:
    void Restart();
};
