/*
 * Keeps the level's panel in step with the game by polling: each frame it reads the session, the
 * coin ledger, the ads manager and the player record, and rewrites a count just when its number
 * has changed. Presses arrive through the operations registered below. Skip and hint go through
 * WatchVideoFor, which hands the ads manager a reward and two failure paths; watchingVideo_ then
 * makes OnUpdate free both buttons once no video is in progress. Callbacks that the ads manager or
 * the catalogue keeps reach the panel through a Ref, since the panel may be gone when they run.
 */
#include "flow/HUDPanelController.h"

#include <any>

#include "ads/AdsManager.h"
#include "analytics/BaseTracking.h"
#include "engine/ui/UIFrame.h"
#include "flow/GameManager.h"
#include "flow/LevelSession.h"
#include "flow/ScreenIds.h"
#include "framework/EventDispatcher.h"
#include "framework/Extensions.h"
#include "localization/Localization.h"
#include "player/ResourcesUtil.h"
#include "player/UtilityGame.h"

HARBOUR_COMPONENT(HUDPanelController) {
    r.Base<engine::UIPanel>();
    r.Field("textLevel", &HUDPanelController::textLevel);
    r.Field("fireWorks", &HUDPanelController::fireWorks);
    r.Field("textSwipes", &HUDPanelController::textSwipes);
    r.Field("textBoats", &HUDPanelController::textBoats);
    r.Field("textCoins", &HUDPanelController::textCoins);
    r.Field("undoButton", &HUDPanelController::undoButton);
    r.Field("hintButton", &HUDPanelController::hintButton);
    r.Field("restartButton", &HUDPanelController::restartButton);
    r.Field("skipButton", &HUDPanelController::skipButton);
    r.Field("videoBadges", &HUDPanelController::videoBadges);
    r.Field("toast", &HUDPanelController::toast);
    r.Field("toastText", &HUDPanelController::toastText);
    r.Operation("Restart", &HUDPanelController::Restart);
    r.Operation("SkipLevel", &HUDPanelController::SkipLevel);
    r.Operation("ShowFireWork", &HUDPanelController::ShowFireWork);
    r.Operation("Undo", &HUDPanelController::Undo);
    r.Operation("ShowHint", &HUDPanelController::ShowHint);
    r.Operation("ShowLevels", &HUDPanelController::ShowLevels);
    r.Operation("ShowSettings", &HUDPanelController::ShowSettings);
    r.Operation("ShowLanguageMenu", &HUDPanelController::ShowLanguageMenu);
}

using Velkor::Localization::Localization;

namespace {

void ReportButton(const char* name) {
    if (BaseTracking* tracking = BaseTracking::Instance())
        if (auto* firebase = tracking->firebase()) firebase->ButtonClick("play", name);
}

// An empty lookup selects the fallback. Callers pass the result to Format, so a fallback needs the
// same {0} placeholder as the table's text.
std::string Text(const char* key, const char* fallback) {
    std::string t = Localization::Current().Provider().Get("localize", key);
    return t.empty() ? fallback : t;
}

// With no manager the answer is false, so the video badges show and a hint takes the video path.
bool AdsRemoved() {
    const GameManager* gm = GameManager::Find();
    return gm && gm->dataCreatePlayer.isRemoveAds;
}

}  // namespace

void HUDPanelController::OnStart() {
    EventDispatcherExtension::RegisterListener(
        *this, EventID::LevelComplete,
        EventCallback(*this, [this](engine::Component*, const std::any&) { ShowFireWork(); }));
    UpdateLevelLabel();
    // The handler is added once and its id kept, because OnDestroy needs that id to take it out of
    // the catalogue again.
    if (!listening_) {
        engine::Ref<HUDPanelController> self(this);
        cultureHandler_ =
            Localization::Current().AddCultureInfoChanged([self](Localization&, EmptyEventArgs&) {
                if (HUDPanelController* hud = self.Get()) hud->UpdateLevelLabel();
            });
        listening_ = true;
    }
}

void HUDPanelController::OnDestroy() {
    // A panel destroyed before OnStart has no handler yet, and its id of 0 must not be passed on.
    if (listening_) Localization::Current().RemoveCultureInfoChanged(cultureHandler_);
    listening_ = false;
}

void HUDPanelController::OnUpdate() {
    UpdateCounts();
    // A video's outcome has been delivered (or none comes: a failed show reaches no one): the
    // buttons that waited on it are free again.
    if (watchingVideo_) {
        // A missing ads manager counts as no video in progress. The flag does not say which button
        // started the video, so both are freed.
        const AdsManager* ads = AdsManager::Find();
        if (!ads || !ads->IsVideoInProgress()) {
            watchingVideo_ = false;
            Free(skipButton);
            Free(hintButton);
        }
    }
    const LevelSession* session = LevelSession::Find();
    // Without a session both undo and hint are disabled. Hint also goes off while one is pending
    // or shown, so a second video cannot be bought for the same hint.
    if (engine::Button* undo = undoButton.Get()) undo->interactable = session && session->CanUndo();
    if (engine::Button* hint = hintButton.Get())
        hint->interactable =
            session && !session->LevelResult() && !session->HintShown() && !session->HintPending();
    const bool paid = !AdsRemoved();
    // Comparing with ActiveSelf first limits SetActive to the frames where the ads state has
    // really changed.
    for (auto& badge : videoBadges)
        if (engine::SceneObject* b = badge.Get(); b && b->ActiveSelf() != paid) b->SetActive(paid);
}

// ---------------------------------------------------------------- labels

void HUDPanelController::UpdateLevelLabel() {
    const GameManager* gm = GameManager::Find();
    if (engine::Text* label = textLevel.Get()) {
        if (gm && gm->InEndless())
            label->SetText(UtilityGame::Format(Text("endless_level", "Endless {0}"),
                                               gm->dataCreatePlayer.endless.reached));
        else
            label->SetText(
                UtilityGame::Format(Text("level", "Level {0}"), gm ? gm->LevelInPlay() : 1));
    }
    // The formats are kept here so that UpdateCounts, which runs every frame, needs no table
    // lookup.
    swipesFormat_ = Text("swipes", "Swipes: {0}");
    boatsFormat_ = Text("boats_left", "Boats left: {0}");
    // Forgetting the shown counts forces a rewrite in the new language. With 3 swipes used and
    // shownSwipes_ still 3, the old text would otherwise stay until the next swipe.
    shownSwipes_ = shownBoats_ = -1;
    UpdateCounts();
}

void HUDPanelController::UpdateCounts() {
    // Without a session the two labels keep their last text. A shown count is stored only when its
    // label exists, so a label that appears later is still written.
    if (const LevelSession* session = LevelSession::Find()) {
        if (engine::Text* t = textSwipes.Get(); t && session->SwipesUsed() != shownSwipes_) {
            shownSwipes_ = session->SwipesUsed();
            t->SetText(UtilityGame::Format(swipesFormat_, shownSwipes_));
        }
        if (engine::Text* t = textBoats.Get(); t && session->BoatsLeft() != shownBoats_) {
            shownBoats_ = session->BoatsLeft();
            t->SetText(UtilityGame::Format(boatsFormat_, shownBoats_));
        }
    }
    if (engine::Text* t = textCoins.Get()) {
        ResourcesUtil* ledger = ResourcesUtil::Find();
        // A missing ledger reads as 0 coins. shownCoins_ starts at -1, so even a balance of 0 is
        // written on the first pass.
        const std::int64_t coins = ledger ? ledger->GetResourceCoin() : 0;
        if (coins != shownCoins_) {
            shownCoins_ = coins;
            t->SetText(UtilityGame::ConvertKMT(static_cast<float>(coins)));
        }
    }
}

void HUDPanelController::ShowToast(const std::string& key) {
    engine::SceneObject* box = toast.Get();
    if (!box) return;
    if (engine::Text* t = toastText.Get())
        t->SetText(Localization::Current().Provider().Get("localize", key));
    box->SetActive(true);
    // Each notice takes a new serial, and its timer hides the box only if no later one has come. A
    // notice at 0 s gets serial 1 and another at 1 s gets serial 2: the timer at 2.5 s finds 1
    // against 2 and leaves the box up, and the one at 3.5 s hides it.
    const int serial = ++toastSerial_;
    Extensions::StartDelayMethod(*this, kToastSeconds, [this, serial] {
        if (serial != toastSerial_) return;  // a later notice replaced it
        if (engine::SceneObject* b = toast.Get()) b->SetActive(false);
    });
}

// ---------------------------------------------------------------- fireworks

void HUDPanelController::ShowFireWork() {
    SetFireWorks(true);
    Extensions::StartDelayMethod(*this, 3.0f, [this] { SetFireWorks(false); });
}

void HUDPanelController::SetFireWorks(bool active) {
    for (auto& f : fireWorks)
        if (engine::SceneObject* o = f.Get()) o->SetActive(active);
}

// ---------------------------------------------------------------- buttons

void HUDPanelController::Free(engine::Ref<engine::Button>& button) {
    // Each path of skip or hint that ends without a visible result has to come through here, or
    // the button stays busy.
    if (engine::Button* b = button.Get()) b->SetBusy(false);
}

void HUDPanelController::Restart() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAds();
    ReportButton("restart");
    // The delay runs from the press and does not wait for the interstitial's outcome. The manager
    // is looked up when the delay ends, not captured now.
    Extensions::StartDelayMethod(*this, 1.0f, [] {
        if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
    });
}

void HUDPanelController::SkipLevel() {
    ReportButton("skip");
    // NextLevel sits in the reward alone, so a failed or skipped video leaves the level in play.
    WatchVideoFor("skip", &HUDPanelController::skipButton, [] {
        if (GameManager* gm = GameManager::Instance()) gm->NextLevel();
    });
}

void HUDPanelController::Undo() {
    ReportButton("undo");
    if (LevelSession* session = LevelSession::Find()) session->Undo();
}

void HUDPanelController::ShowHint() {
    ReportButton("hint");
    LevelSession* session = LevelSession::Find();
    // The checks run before the ads path on purpose: a finished or unsolvable board is turned away
    // before the player could watch a video for nothing.
    if (!session || session->LevelResult()) {
        Free(hintButton);
        return;
    }
    if (!session->Solvable()) {
        Free(hintButton);
        ShowToast("hint_no_way");
        return;
    }
    if (AdsRemoved()) {
        session->ShowHint();
        Free(hintButton);
        return;
    }
    engine::Ref<HUDPanelController> self(this);
    WatchVideoFor("hint", &HUDPanelController::hintButton, [self] {
        // The session is looked up again here because the one checked above may have been replaced
        // while the video ran.
        if (LevelSession* s = LevelSession::Find()) s->ShowHint();
        if (HUDPanelController* hud = self.Get()) Free(hud->hintButton);
    });
}

// The button comes as a pointer to member, so a late callback can find it through the panel's Ref
// instead of holding an address inside a panel that may be gone.
void HUDPanelController::WatchVideoFor(const char* source,
                                       engine::Ref<engine::Button> HUDPanelController::*button,
                                       AdsManager::Action reward) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Free(this->*button);
        return;
    }
    // The new reward is dropped and the button left as it is, so one video never pays for two
    // requests.
    if (ads->IsVideoInProgress()) return;
    if (!ads->HaveAds()) {
        // Asking for a video now gives a later press the chance to find one loaded.
        ads->RequestVideo("no_ads");
        Free(this->*button);
        ShowToast("no_video");
        return;
    }
    engine::Ref<HUDPanelController> self(this);
    auto again = [self, button] {
        if (HUDPanelController* hud = self.Get()) Free(hud->*button);
    };
    // Neither callback below clears this flag; OnUpdate does, which also covers a show that ends
    // without calling back.
    watchingVideo_ = true;
    // After the reward come the failure path and the skip path. Both request the next video before
    // freeing the button, and differ only in the reason they give.
    ads->ShowAds(
        AdsPlacement::ADS_MAIN, source, std::move(reward),
        [again] {
            if (AdsManager* a = AdsManager::Instance()) a->RequestVideo("ads_fail");
            again();
        },
        [again] {
            if (AdsManager* a = AdsManager::Instance()) a->RequestVideo("ads_skip");
            again();
        });
}

void HUDPanelController::ShowLevels() {
    ReportButton("levels");
    // A panel that is not in a frame opens nothing, though the press has already been reported.
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::LevelList);
}

void HUDPanelController::ShowSettings() {
    ReportButton("settings");
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::Settings);
}

void HUDPanelController::ShowLanguageMenu() {
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::LanguageMenu);
}
