#include "flow/HUDPanelController.h"

#include <any>

#include "ads/AdsManager.h"
#include "analytics/BaseTracking.h"
#include "engine/ui/UIFrame.h"
#include "flow/GameManager.h"
#include "flow/ScreenIds.h"
#include "framework/EventDispatcher.h"
#include "framework/Extensions.h"
#include "localization/Localization.h"
#include "player/UtilityGame.h"

HARBOUR_COMPONENT(HUDPanelController) {
    r.Base<engine::UIPanel>();
    r.Field("textLevel", &HUDPanelController::textLevel);
    r.Field("fireWorks", &HUDPanelController::fireWorks);
    r.Operation("Restart", &HUDPanelController::Restart);
    r.Operation("SkipLevel", &HUDPanelController::SkipLevel);
    r.Operation("ShowFireWork", &HUDPanelController::ShowFireWork);
    r.Operation("ShowLanguageMenu", &HUDPanelController::ShowLanguageMenu);
}

using Velkor::Localization::Localization;

namespace {
void ReportButton(const char* name) {
    if (BaseTracking* tracking = BaseTracking::Instance())
        if (auto* firebase = tracking->firebase()) firebase->ButtonClick("play", name);
}
}  // namespace

void HUDPanelController::OnStart() {
    EventDispatcherExtension::RegisterListener(
        *this, EventID::LevelComplete,
        EventCallback(*this, [this](engine::Component*, const std::any&) { ShowFireWork(); }));
    UpdateLevelLabel();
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
    if (listening_) Localization::Current().RemoveCultureInfoChanged(cultureHandler_);
    listening_ = false;
}

void HUDPanelController::UpdateLevelLabel() {
    engine::Text* label = textLevel.Get();
    if (!label) return;
    const int level = GameManager::Instance() ? GameManager::Instance()->LevelInPlay() : 1;
    std::string format = Localization::Current().Provider().Get("localize", "level");
    if (format.empty()) format = "Level {0}";
    label->SetText(UtilityGame::Format(format, level));
}

void HUDPanelController::ShowFireWork() {
    SetFireWorks(true);
    Extensions::StartDelayMethod(*this, 3.0f, [this] { SetFireWorks(false); });
}

void HUDPanelController::SetFireWorks(bool active) {
    for (auto& f : fireWorks)
        if (engine::SceneObject* o = f.Get()) o->SetActive(active);
}

void HUDPanelController::Restart() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAds();
    ReportButton("restart");
    Extensions::StartDelayMethod(*this, 1.0f, [] {
        if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
    });
}

void HUDPanelController::SkipLevel() {
    ReportButton("skip");
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    if (ads->IsVideoInProgress()) return;
    if (!ads->HaveAds()) {
        ads->RequestVideo("no_ads");
        return;
    }
    ads->ShowAds(
        AdsPlacement::ADS_MAIN, "skip",
        [] {
            if (GameManager* gm = GameManager::Instance()) gm->NextLevel();
        },
        [] {
            if (AdsManager* a = AdsManager::Instance()) a->RequestVideo("ads_fail");
        },
        [] {
            if (AdsManager* a = AdsManager::Instance()) a->RequestVideo("ads_skip");
        });
}

void HUDPanelController::ShowLanguageMenu() {
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::LanguageMenu);
}
