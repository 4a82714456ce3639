#pragma once
// StatModifier: the abstract base of the modifiers that StatModifiable combines. Order() is the
// stage at which a kind applies (base percent 1, base add 2, total percent 3, total add 4; see
// ModifierType) and ApplyModifier() turns a group's amount into what the group adds.
//
// A modifier may be held by several stats at once; each of them listens to OnValueChange and
// recomputes when Value changes. Stats share ownership of the modifiers they hold (see the design
// note in StatModifiable.h), so make modifiers with std::make_shared.
//
// ApplyModifier must be a plain function of its arguments: it is called while a stat walks its
// modifier list and must not add modifiers to or remove them from that stat.
#include "framework/MulticastEvent.h"

class StatModifier {
  public:
    using ValueChangeEvent = MulticastEvent<StatModifier, EmptyEventArgs>;

    StatModifier() : StatModifier(0.0f) {}
    explicit StatModifier(float value) : StatModifier(value, true) {}
    StatModifier(float value, bool stacks);
    virtual ~StatModifier() = default;
    StatModifier(const StatModifier&) = delete;
    StatModifier& operator=(const StatModifier&) = delete;

    virtual int Order() const = 0;
    // What a group of this kind adds: `statValue` is the stat's base value plus what the earlier
    // groups added, `modValue` the group's amount.
    virtual float ApplyModifier(float statValue, float modValue) const = 0;

    // The amount; a fraction for the percent kinds (0.1 is 10%).
    float Value() const { return value; }
    // Stores a new amount and raises OnValueChange; setting the amount it already has does nothing.
    void SetValue(float newValue);

    // Whether this modifier adds up with others of its kind instead of competing with them.
    bool Stacks() const { return stacks; }
    void SetStacks(bool newStacks) { stacks = newStacks; }

    // Raised with the modifier as sender when Value changes.
    ValueChangeEvent OnValueChange;

  protected:
    float value = 0;
    bool stacks = true;
};
