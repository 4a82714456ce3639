/*
 * With base 200 and 30 from the base stages, 0.1 adds 23.
 */
#include "stats/StatModTotalPercent.h"

#include "stats/ModifierType.h"

int StatModTotalPercent::Order() const {
    return static_cast<int>(ModifierType::TotalPercent);
}

float StatModTotalPercent::ApplyModifier(float statValue, float modValue) const {
    return statValue * modValue;
}
