/*
 * Restarts the level through the game manager, if there is one, and asks the window to close
 * either way.
 */
#include "flow/LoseWindowController.h"

#include "flow/GameManager.h"

HARBOUR_COMPONENT(LoseWindowController) {
    r.Base<engine::UIWindow>();
    r.Operation("Restart", &LoseWindowController::Restart);
}

void LoseWindowController::Restart() {
    if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
    RequestClose();
}
