#pragma once
// SaveNoticePanel: the notice that tells the player how saving goes, on the game manager's own
// screen frame (so a scene change does not take it away). The manager shows it when saving starts
// to fail ("your progress could not be saved...") and when a save works again; in between it
// stays quiet, however many saves fail. The panel holds both messages as child objects with
// their labels and shows one; it hides itself after `showSeconds` of real time (so it goes also
// while the game is paused), counted from the latest Show.
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/ui/UIScreen.h"

class SaveNoticePanel : public engine::UIPanel {
  public:
    static constexpr const char* kScreenId = "Prefabs/Screens/SaveNotice";

    engine::Ref<engine::SceneObject> failedMessage;  // "could not be saved; trying again"
    engine::Ref<engine::SceneObject> savedMessage;   // "saved again"
    float showSeconds = 6;

    enum class Message { None, Failed, Saved };

    void ShowFailed() { Show(Message::Failed); }
    void ShowSaved() { Show(Message::Saved); }
    // The message on screen; None while the panel is hidden.
    Message Shown() const;

  private:
    void Show(Message message);
    engine::Routine HideLater(int showing);

    Message message_ = Message::None;
    int showing_ = 0;  // counts Show calls: only the latest one's timer hides the panel
};
