/*
 * Contributes the group's amount unchanged, at the stage with the highest order number.
 */
#include "stats/StatModTotalAdd.h"

#include "stats/ModifierType.h"

int StatModTotalAdd::Order() const {
    return static_cast<int>(ModifierType::TotalAdd);
}

float StatModTotalAdd::ApplyModifier(float statValue, float modValue) const {
    return modValue;
}
