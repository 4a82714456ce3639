/*
 * Guards the current amount on the way out and not on the way in: a read clamps it to the
 * StatValue of that moment, while both setters store before raising, so handlers already find the
 * new amount.
 */
#include "stats/Vital.h"

float Vital::StatCurrentValue() {
    float max = StatValue();
    if (statCurrentValue > max) {
        statCurrentValue = max;
        return statCurrentValue;
    }
    if (statCurrentValue < 0.0f) {
        statCurrentValue = 0.0f;
        return 0.0f;
    }
    return statCurrentValue;
}

void Vital::SetStatCurrentValue(float value) {
    if (value == statCurrentValue) return;
    statCurrentValue = value;
    TriggerCurrentValueChange();
}

void Vital::SetCurrentValueToMax() {
    float max = StatValue();
    if (statCurrentValue == max) return;
    statCurrentValue = max;
    TriggerCurrentValueChange();
}

void Vital::TriggerCurrentValueChange() {
    if (OnCurrentValueChange.Empty()) return;
    EmptyEventArgs args;
    OnCurrentValueChange.Invoke(*this, args);
}
