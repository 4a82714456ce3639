/*
 * Shows a finished level's result and takes the player onward. Enabling the window clears the
 * pressed state and fills the texts, buttons and card height from the session's result, or from
 * the game manager when there is none. Both buttons end in Leave, which accepts one press, asks
 * for an ad, schedules the move and then requests the close.
 */
#include "flow/WinWindowController.h"

#include <string>

#include "ads/AdsManager.h"
#include "engine/ui/UIRect.h"
#include "flow/GameManager.h"
#include "framework/Extensions.h"
#include "localization/Localization.h"
#include "player/PlayerProgress.h"
#include "player/UtilityGame.h"

HARBOUR_COMPONENT(WinWindowController) {
    r.Base<engine::UIWindow>();
    r.Field("card", &WinWindowController::card);
    r.Field("levelLine", &WinWindowController::levelLine);
    r.Field("stars", &WinWindowController::stars);
    r.Field("swipesLine", &WinWindowController::swipesLine);
    r.Field("coinsLine", &WinWindowController::coinsLine);
    r.Field("campaignDone", &WinWindowController::campaignDone);
    r.Field("endlessButton", &WinWindowController::endlessButton);
    r.Field("nextButton", &WinWindowController::nextButton);
    r.Operation("NextLevel", &WinWindowController::NextLevel);
    r.Operation("PlayEndless", &WinWindowController::PlayEndless);
}

namespace {
std::string Localized(const char* key, const char* fallback) {
    // An empty translation counts as missing, so the English fallback is shown instead of a blank
    // line.
    std::string t = Velkor::Localization::Localization::Current().Provider().Get("localize", key);
    return t.empty() ? fallback : t;
}

std::string StarText(int stars) {
    std::string s;
    // The row has kMaxStars signs whatever the count: 0 or less gives only hollow stars, and a
    // count above the maximum only filled ones.
    for (int i = 0; i < LevelStars::kMaxStars; ++i) s += i < stars ? "★" : "☆";
    return s;
}
}  // namespace

void WinWindowController::OnEnable() {
    // Without this, a window enabled again after a press would ignore both buttons, since Leave
    // returns while leaving_ is set.
    leaving_ = false;
    Fill();
}

void WinWindowController::Fill() {
    const LevelSession* session = LevelSession::Find();
    const GameManager* gm = GameManager::Find();
    LevelSession::Result r;
    if (session && session->LevelResult()) {
        r = *session->LevelResult();
    } else if (gm) {  // opened without a win (a test, a tool): what is in play
        r.endless = gm->InEndless();
        r.level = r.endless ? gm->dataCreatePlayer.endless.reached : gm->LevelInPlay();
    }
    Fill(r);
}

void WinWindowController::Fill(const LevelSession::Result& r) {
    if (engine::Text* t = levelLine.Get())
        t->SetText(r.endless
                       ? UtilityGame::Format(Localized("endless_level", "Endless {0}"), r.level)
                       : UtilityGame::Format(Localized("level", "Level {0}"), r.level));
    if (engine::Text* t = stars.Get()) t->SetText(StarText(r.stars));
    // A fewest of 0 or less means there is no minimum to compare with, so only the swipes used are
    // shown.
    if (engine::Text* t = swipesLine.Get())
        t->SetText(r.fewest > 0
                       ? UtilityGame::Format(Localized("swipes_par", "Swipes: {0} · fewest: {1}"),
                                             r.swipes, r.fewest)
                       : UtilityGame::Format(Localized("swipes", "Swipes: {0}"), r.swipes));
    if (engine::Text* t = coinsLine.Get()) t->SetText("+" + std::to_string(r.coins));

    const bool done = r.campaignDone;
    if (engine::SceneObject* o = campaignDone.Get()) o->SetActive(done);
    // Undoes what an earlier press left on the buttons, including the interactable flag that Leave
    // clears on the other one.
    for (engine::Button* b : {endlessButton.Get(), nextButton.Get()})
        if (b) {
            b->SetBusy(false);
            b->interactable = true;
        }
    if (engine::Button* b = endlessButton.Get()) b->Owner().SetActive(done);
    if (engine::SceneObject* c = card.Get())
        if (auto* rect = c->GetComponent<engine::UIRect>()) {
            // Half goes to each side, so the card grows evenly about its anchor: 680 gives offsets
            // of -340 and 340, and 970 gives -485 and 485.
            const float half = (done ? kCampaignCardHeight : kCardHeight) / 2;
            rect->offsetMin.y = -half;
            rect->offsetMax.y = half;
        }
}

void WinWindowController::NextLevel() {
    Leave(false);
}

void WinWindowController::PlayEndless() {
    Leave(true);
}

void WinWindowController::Leave(bool endless) {
    if (leaving_) return;
    leaving_ = true;
    // The other way out goes: one press decides.
    if (engine::Button* other = (endless ? nextButton : endlessButton).Get())
        other->interactable = false;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAds();
    // The action captures only the choice, by value, and finds the game manager when it runs, as
    // the manager may have gone within the delay. WorkAfterClose returns the same constant, so a
    // change to the delay reaches both.
    Extensions::StartDelayMethod(*this, kNextLevelDelay, [endless] {
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        if (endless)
            gm->PlayEndless();
        else
            gm->NextLevel();
    });
    RequestClose();
}
