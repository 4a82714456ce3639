#pragma once
// Button: a rounded rectangle over its object's UIRect that calls an operation of a component
// in its screen when pressed. The screen content binds it:
//
//     { "type": "Button", "fields": { "target": {"ref": 1}, "operation": "NextLevel" } }
//
// `target` is an object of the same document; the operation is looked up in the field registry
// (RecordBuilder::Operation) on the target's components in their order, or only on the one whose
// type is named by `component` when that is set. A binding that names nothing registered is
// reported with an error line naming the button, its object and the operation when the button
// starts, and again if it is pressed.
//
// A touch that begins inside the button and ends inside it presses it, if the button is still the
// topmost interactive element there; such a touch belongs to the screens for its whole life (see
// Input.h). The label is a Text on the button's object or on a child.
//
// Feedback. From the frame a touch comes down on it the button shows it is held (its pressed
// colour, drawn a little smaller). A button whose work takes a while before the player sees its
// result (a level that loads a second later, a video to watch) sets `busyOnPress`: a press makes
// it busy, drawn in its pressed colour with three dots pulsing across it, and it takes no further
// press until the scene it belongs to is gone or its screen clears it (SetBusy(false), a video
// that did not finish). A `selected` button (the language in use in a menu) is drawn with an
// outline in `selectedOutline`.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class SceneObject;

class Button : public Component {
  public:
    Ref<SceneObject> target;
    std::string operation;
    std::string component;  // the target component's type name; empty: the first that has it
    bool interactable = true;
    Color color = {1, 1, 1, 1};
    Color pressedColor = {0.78f, 0.78f, 0.78f, 1};  // while a touch holds it
    Color disabledColor = {0.6f, 0.6f, 0.6f, 0.6f};
    float radius = 24;  // corner radius, reference pixels
    bool busyOnPress = false;
    bool selected = false;
    Color selectedOutline = {1, 0.85f, 0.25f, 1};
    float selectedWidth = 10;  // reference pixels

    // Calls the bound operation now (a busy button calls nothing). Returns whether one was found
    // and called (its own failures are logged by the engine like any hook's).
    bool Press();
    // Busy: pressed, its work not yet seen (see above).
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    // Whether the binding names a registered operation on the target.
    bool HasOperation() const;
    // A touch is on the button now (the pressed colour shows).
    bool Held() const { return held_; }
    // The colour the button shows now.
    Color CurrentColor() const;

    void OnStart() override;

  private:
    friend struct ScreenTouches;
    bool held_ = false;
    bool busy_ = false;
};

}  // namespace engine
