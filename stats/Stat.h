#pragma once
#include <string>

// Stat: a named numeric quality of an entity (attack, move speed, health). The plain stat's value
// is its base value; StatModifiable and its descendants add modifiers, levels and links on top.
//
// Stats have identity: modifiers, linkers and collections refer to them, so they are neither
// copied nor moved. Keep them in a std::shared_ptr when a linker is to follow them.
class Stat {
  public:
    Stat() = default;
    virtual ~Stat() = default;
    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;

    // Display name; nothing in the stat system reads it.
    const std::string& StatName() const { return statName; }
    void SetStatName(std::string name) { statName = std::move(name); }

    virtual float StatValue() const;
    // The value before modifiers.
    virtual float StatBaseValue() const;
    virtual void SetStatBaseValue(float value);

  protected:
    std::string statName;
    float statBaseValue = 0;
};
