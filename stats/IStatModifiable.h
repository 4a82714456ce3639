#pragma once
#include <memory>

class StatModifier;

// A stat whose value is changed by modifiers (see StatModifiable for the computation and for who
// owns the modifiers).
class IStatModifiable {
  public:
    virtual ~IStatModifiable() = default;

    // The total that the modifiers added at the last UpdateModifiers().
    virtual float StatModifierValue() const = 0;
    virtual void AddModifier(std::shared_ptr<StatModifier> mod) = 0;
    virtual void RemoveModifier(const std::shared_ptr<StatModifier>& mod) = 0;
    virtual void ClearModifiers() = 0;
    virtual void UpdateModifiers() = 0;
};
