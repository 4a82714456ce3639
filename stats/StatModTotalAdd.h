/*
 * A flat amount that neither percent stage scales, since it joins the total after both have been
 * computed.
 */
#pragma once
#include "stats/StatModifier.h"

// Adds a flat amount, added last.
class StatModTotalAdd : public StatModifier {
  public:
    explicit StatModTotalAdd(float value) : StatModifier(value) {}
    StatModTotalAdd(float value, bool stacks) : StatModifier(value, stacks) {}

    int Order() const override;
    float ApplyModifier(float statValue, float modValue) const override;
};
