#pragma once
#include "stats/StatModifier.h"

// Adds a fraction of the stat's base value alone (it applies first).
class StatModBasePercent : public StatModifier {
  public:
    explicit StatModBasePercent(float value) : StatModifier(value) {}
    StatModBasePercent(float value, bool stacks) : StatModifier(value, stacks) {}

    int Order() const override;
    float ApplyModifier(float statValue, float modValue) const override;
};
