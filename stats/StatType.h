#pragma once
#include <cstdint>
#include <string>

// The kinds of stat an entity can have; a StatCollection holds at most one stat per kind.
enum class StatType : std::int32_t {
    None = 0,
    Attack = 1,
    AttackSpeed = 2,
    MoveSpeed = 3,
    CritChance = 4,
    CritDamage = 5,
    Health = 6,
    FreezeChance = 7,
    BonusExp = 8,
    Shield = 9,
    PercentDamage = 10,
    Cooldown = 11,
    Duration = 12,
    PercentRegenHealth = 13,
    PercentShield = 14,
};

// The kind's name ("Attack"); a value outside the enumeration gives its number ("42").
std::string StatTypeName(StatType type);
