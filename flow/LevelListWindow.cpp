/*
 * Shows what the player's record allows and starts the level picked. Both Refresh methods read the
 * game manager's record when their object is enabled, so the buttons, stars and endless progress
 * follow it without a copy kept here. The Choose and PlayEndless handlers test the record again
 * before acting, then close the list and hand over to the game manager.
 */
#include "flow/LevelListWindow.h"

#include <algorithm>
#include <string>

#include "engine/SceneObject.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "player/PlayerProgress.h"
#include "player/UtilityGame.h"

HARBOUR_COMPONENT(LevelListWindow) {
    r.Base<engine::UIWindow>();
    r.Field("endlessButton", &LevelListWindow::endlessButton);
    r.Field("endlessProgress", &LevelListWindow::endlessProgress);
    r.Operation("PlayEndless", &LevelListWindow::PlayEndless);
}

HARBOUR_COMPONENT(LevelChoice) {
    r.Field("level", &LevelChoice::level);
    r.Field("number", &LevelChoice::number);
    r.Field("stars", &LevelChoice::stars);
    r.Operation("Choose", &LevelChoice::Choose);
}

namespace {
std::string Localized(const char* key) {
    return Velkor::Localization::Localization::Current().Provider().Get("localize", key);
}
}  // namespace

// ---------------------------------------------------------------- the window

void LevelListWindow::OnEnable() {
    Refresh();
}

void LevelListWindow::Refresh() {
    const GameManager* gm = GameManager::Find();
    // A true value implies a game manager, which is why the progress text below can use gm without
    // another test.
    const bool open = gm && gm->EndlessOpen();
    if (engine::Button* b = endlessButton.Get()) {
        b->interactable = open;
        b->SetBusy(false);
    }
    // A reached number of 0 is shown as 1, the first harbour to play.
    if (engine::Text* t = endlessProgress.Get()) {
        if (!open)
            t->SetText(Localized("endless_locked"));
        else
            t->SetText(UtilityGame::Format(Localized("endless_progress"),
                                           std::max(gm->dataCreatePlayer.endless.reached, 1),
                                           gm->dataCreatePlayer.endless.best));
    }
}

void LevelListWindow::PlayEndless() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->EndlessOpen()) {
        if (engine::Button* b = endlessButton.Get()) b->SetBusy(false);
        return;
    }
    RequestClose();
    gm->PlayEndless();
}

// ---------------------------------------------------------------- one level

bool LevelChoice::Reached() const {
    const GameManager* gm = GameManager::Find();
    // With currentLevel 5, levels 1 to 5 pass and 6 does not; without a game manager nothing is
    // reached.
    return gm && level >= 1 && level <= gm->dataCreatePlayer.currentLevel;
}

void LevelChoice::OnEnable() {
    Refresh();
}

void LevelChoice::Refresh() {
    const GameManager* gm = GameManager::Find();
    const bool reached = Reached();
    if (engine::Button* b = GetComponent<engine::Button>()) {
        b->interactable = reached;
        // The mark follows the level being played, and no level is marked during an endless
        // harbour.
        b->selected = gm && !gm->InEndless() && gm->LevelInPlay() == level;
    }
    if (engine::Text* t = number.Get()) t->SetText(reached ? std::to_string(level) : "🔒");
    if (engine::Text* t = stars.Get()) {
        const LevelStars* best = gm ? gm->dataCreatePlayer.StarsOf(level) : nullptr;
        // A level with no record counts as 0 stars and shows a full row of hollow ones; 2 gives
        // two filled, then hollow up to kMaxStars.
        const int got = best ? best->stars : 0;
        std::string s;
        for (int i = 0; i < LevelStars::kMaxStars; ++i) s += i < got ? "★" : "☆";
        t->SetText(s);
    }
}

void LevelChoice::Choose() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !Reached()) return;
    if (LevelListWindow* list = Owner().GetComponentInParent<LevelListWindow>())
        list->RequestClose();
    gm->PlayLevel(level);
}
