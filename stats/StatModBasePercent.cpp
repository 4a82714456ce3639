/*
 * Multiplies the value it is given by a fraction: 200 and 0.1 add 20.
 */
#include "stats/StatModBasePercent.h"

#include "stats/ModifierType.h"

int StatModBasePercent::Order() const {
    return static_cast<int>(ModifierType::BasePercent);
}

float StatModBasePercent::ApplyModifier(float statValue, float modValue) const {
    return statValue * modValue;
}
