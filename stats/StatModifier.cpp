#include "stats/StatModifier.h"

StatModifier::StatModifier(float value, bool stacks) : stacks(stacks) {
    SetValue(value);
}

void StatModifier::SetValue(float newValue) {
    if (newValue == value) return;
    value = newValue;
    // Nothing may touch members after this: a handler may end the last stat that holds us.
    EmptyEventArgs args;
    OnValueChange.Invoke(*this, args);
}
