#pragma once
#include "stats/StatModifier.h"

// Adds a flat amount at the base stage.
class StatModBaseAdd : public StatModifier {
  public:
    explicit StatModBaseAdd(float value) : StatModifier(value) {}
    StatModBaseAdd(float value, bool stacks) : StatModifier(value, stacks) {}

    int Order() const override;
    float ApplyModifier(float statValue, float modValue) const override;
};
