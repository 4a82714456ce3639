/*
 * Turns the outcome of a level into screens on one UIFrame. OnCreate subscribes to the win and
 * lose events, and OnStart then shows the HUD. The public methods serve both those events and
 * operations bound by name, and each reaches the frame through FrameOf.
 */
#include "flow/UIHomeController.h"

#include <any>

#include "ads/AdsManager.h"
#include "engine/Logger.h"
#include "flow/ScreenIds.h"
#include "framework/EventDispatcher.h"
#include "framework/Extensions.h"
#include "sound/SoundManager.h"

HARBOUR_COMPONENT(UIHomeController) {
    r.Field("uiFrame", &UIHomeController::uiFrame);
    r.Operation("ShowWin", &UIHomeController::ShowWin);
    r.Operation("ShowLose", &UIHomeController::ShowLose);
    r.Operation("CloseCurrentWindow", &UIHomeController::CloseCurrentWindow);
    r.Operation("ShowLanguageMenu", &UIHomeController::ShowLanguageMenu);
}

namespace {
// Returns null after logging the owner's name when no frame is set, so callers simply skip their
// screen action.
engine::UIFrame* FrameOf(const engine::Ref<engine::UIFrame>& frame, const engine::Component& c) {
    engine::UIFrame* f = frame.Get();
    if (!f)
        engine::Logger::Error("UIHomeController on '" + c.Owner().Name() + "' has no uiFrame",
                              c.Owner().Name());
    return f;
}
}  // namespace

// The listeners are registered on creation, ahead of the HUD being shown in OnStart.
void UIHomeController::OnCreate() {
    EventDispatcherExtension::RegisterListener(
        *this, EventID::LevelComplete,
        EventCallback(*this, [this](engine::Component*, const std::any&) { ShowWin(); }));
    EventDispatcherExtension::RegisterListener(
        *this, EventID::LevelFail,
        EventCallback(*this, [this](engine::Component*, const std::any&) { ShowLose(); }));
}

void UIHomeController::OnStart() {
    if (engine::UIFrame* f = FrameOf(uiFrame, *this)) f->ShowPanel(ScreenIds::HUDPanel);
}

void UIHomeController::ShowWin() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAds();
    Velkor::Sound::SoundManager::PlaySound(SoundName::Win);
    // The frame is resolved when the second is over, so one that has gone by then is logged and no
    // window opens. The advertisement and the sound do not depend on the frame.
    Extensions::StartDelayMethod(*this, 1.0f, [this] {
        if (engine::UIFrame* f = FrameOf(uiFrame, *this)) f->OpenWindow(ScreenIds::WinWindow);
    });
}

void UIHomeController::ShowLose() {
    // Unlike the win path there is no advertisement, sound or delay here.
    if (engine::UIFrame* f = FrameOf(uiFrame, *this)) f->OpenWindow(ScreenIds::LoseWindow);
}

void UIHomeController::CloseCurrentWindow() {
    if (engine::UIFrame* f = FrameOf(uiFrame, *this)) f->CloseCurrentWindow();
}

void UIHomeController::ShowLanguageMenu() {
    if (engine::UIFrame* f = FrameOf(uiFrame, *this)) f->OpenWindow(ScreenIds::LanguageMenu);
}
