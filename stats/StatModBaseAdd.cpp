/*
 * Contributes the group's amount unchanged: 5 adds 5 whatever the stat's value.
 */
#include "stats/StatModBaseAdd.h"

#include "stats/ModifierType.h"

int StatModBaseAdd::Order() const {
    return static_cast<int>(ModifierType::BaseAdd);
}

float StatModBaseAdd::ApplyModifier(float statValue, float modValue) const {
    return modValue;
}
