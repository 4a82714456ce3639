/*
 * Keeps the number of the level that failed to load, shows it, and on a button press closes itself
 * and hands the retry or the previous level to the game manager.
 */
#include "flow/LevelErrorWindow.h"

#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "player/UtilityGame.h"

HARBOUR_COMPONENT(LevelErrorWindow) {
    r.Base<engine::UIWindow>();
    r.Field("levelLabel", &LevelErrorWindow::levelLabel);
    r.Field("previousButton", &LevelErrorWindow::previousButton);
    r.Operation("Retry", &LevelErrorWindow::Retry);
    r.Operation("PreviousLevel", &LevelErrorWindow::PreviousLevel);
}

void LevelErrorWindow::Show(int level) {
    level_ = level;
    if (engine::Text* label = levelLabel.Get()) {
        std::string format =
            Velkor::Localization::Localization::Current().Provider().Get("localize", "level");
        // An empty lookup falls back to English, so level 3 still reads "Level 3".
        label->SetText(UtilityGame::Format(format.empty() ? "Level {0}" : format, level));
    }
    if (engine::SceneObject* previous = previousButton.Get()) previous->SetActive(level > 1);
}

void LevelErrorWindow::Retry() {
    RequestClose();
    if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
}

void LevelErrorWindow::PreviousLevel() {
    // Also stops a call made before Show, when level_ is still 0.
    if (level_ <= 1) return;
    RequestClose();
    if (GameManager* gm = GameManager::Instance()) gm->PlayPreviousLevel();
}
