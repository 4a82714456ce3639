#pragma once
// Vital: an attribute with a current amount that lives between 0 and the attribute's value, such
// as health against maximum health. The bounds are applied when the current amount is read, not
// when it is set: a current amount above a maximum that has fallen is cut down, silently, at its
// next read.
#include "stats/Attribute.h"
#include "stats/IStatCurrentValueChange.h"

class Vital : public Attribute, public IStatCurrentValueChange {
  public:
    Vital() = default;

    IStatCurrentValueChange::HandlerId AddOnCurrentValueChange(
        IStatCurrentValueChange::Handler handler) override {
        return OnCurrentValueChange.Add(std::move(handler));
    }
    bool RemoveOnCurrentValueChange(IStatCurrentValueChange::HandlerId id) override {
        return OnCurrentValueChange.Remove(id);
    }

    // The current amount, brought within 0 and StatValue first (the correction is stored and
    // raises nothing).
    float StatCurrentValue();
    // Stores `value` without bounds and raises OnCurrentValueChange; the value it already has
    // does nothing.
    void SetStatCurrentValue(float value);
    // Fills the current amount up to StatValue, raising OnCurrentValueChange unless it was full.
    void SetCurrentValueToMax();
    // Raises OnCurrentValueChange if it has handlers.
    void TriggerCurrentValueChange();

    // Raised with the vital as sender when the current amount is set to a new value.
    CurrentValueChangeEvent OnCurrentValueChange;

  protected:
    float statCurrentValue = 0;
};
