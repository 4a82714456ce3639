#pragma once
#include "stats/StatModifier.h"

// Adds a fraction of the base value plus everything the base stages added.
class StatModTotalPercent : public StatModifier {
  public:
    explicit StatModTotalPercent(float value) : StatModifier(value) {}
    StatModTotalPercent(float value, bool stacks) : StatModifier(value, stacks) {}

    int Order() const override;
    float ApplyModifier(float statValue, float modValue) const override;
};
