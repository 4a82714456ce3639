/*
 * Swaps two message objects under one panel; a running number decides which pending timer may hide
 * it.
 */
#include "flow/SaveNoticePanel.h"

HARBOUR_COMPONENT(SaveNoticePanel) {
    r.Base<engine::UIPanel>();
    r.Field("failedMessage", &SaveNoticePanel::failedMessage);
    r.Field("savedMessage", &SaveNoticePanel::savedMessage);
    r.Field("showSeconds", &SaveNoticePanel::showSeconds);
}

SaveNoticePanel::Message SaveNoticePanel::Shown() const {
    return IsShown() ? message_ : Message::None;
}

void SaveNoticePanel::Show(Message message) {
    message_ = message;
    Owner().SetActive(true);
    // Each message object is enabled anew when shown, so its label translates again.
    if (engine::SceneObject* failed = failedMessage.Get()) failed->SetActive(false);
    if (engine::SceneObject* saved = savedMessage.Get()) saved->SetActive(false);
    engine::SceneObject* shown =
        message == Message::Failed ? failedMessage.Get() : savedMessage.Get();
    if (shown) shown->SetActive(true);
    StartRoutine(HideLater(++showing_));
}

engine::Routine SaveNoticePanel::HideLater(int showing) {
    co_await engine::WaitForSecondsRealtime{showSeconds};
    // With two Show calls inside showSeconds, the first timer holds 1 while showing_ is 2, so it
    // ends without hiding; the second holds 2 and hides the panel a full showSeconds after its own
    // Show.
    if (showing == showing_) Hide();
}
