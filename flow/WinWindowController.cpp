#include "flow/WinWindowController.h"

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "framework/Extensions.h"

HARBOUR_COMPONENT(WinWindowController) {
    r.Base<engine::UIWindow>();
    r.Operation("NextLevel", &WinWindowController::NextLevel);
}

void WinWindowController::NextLevel() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAds();
    Extensions::StartDelayMethod(*this, kNextLevelDelay, [] {
        if (GameManager* gm = GameManager::Instance()) gm->NextLevel();
    });
    RequestClose();
}
