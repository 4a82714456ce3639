/*
 * Ties the stat kinds to their text twice: as name and value pairs handed to HARBOUR_ENUM, and as
 * a switch that turns a value into its name. The two lists do not share data, so a new kind has to
 * be added to both, spelled alike, or the two will disagree about it.
 */
#include "stats/StatType.h"

#include "engine/Fields.h"

HARBOUR_ENUM(StatType, {"None", StatType::None}, {"Attack", StatType::Attack},
             {"AttackSpeed", StatType::AttackSpeed}, {"MoveSpeed", StatType::MoveSpeed},
             {"CritChance", StatType::CritChance}, {"CritDamage", StatType::CritDamage},
             {"Health", StatType::Health}, {"FreezeChance", StatType::FreezeChance},
             {"BonusExp", StatType::BonusExp}, {"Shield", StatType::Shield},
             {"PercentDamage", StatType::PercentDamage}, {"Cooldown", StatType::Cooldown},
             {"Duration", StatType::Duration}, {"PercentRegenHealth", StatType::PercentRegenHealth},
             {"PercentShield", StatType::PercentShield});

std::string StatTypeName(StatType type) {
    // There is no default case, so a compiler that checks enum switches can point out a kind left
    // out here.
    switch (type) {
        case StatType::None:
            return "None";
        case StatType::Attack:
            return "Attack";
        case StatType::AttackSpeed:
            return "AttackSpeed";
        case StatType::MoveSpeed:
            return "MoveSpeed";
        case StatType::CritChance:
            return "CritChance";
        case StatType::CritDamage:
            return "CritDamage";
        case StatType::Health:
            return "Health";
        case StatType::FreezeChance:
            return "FreezeChance";
        case StatType::BonusExp:
            return "BonusExp";
        case StatType::Shield:
            return "Shield";
        case StatType::PercentDamage:
            return "PercentDamage";
        case StatType::Cooldown:
            return "Cooldown";
        case StatType::Duration:
            return "Duration";
        case StatType::PercentRegenHealth:
            return "PercentRegenHealth";
        case StatType::PercentShield:
            return "PercentShield";
    }
    // Reached when no case matched; the cast is needed because a scoped enum does not convert to a
    // number by itself.
    return std::to_string(static_cast<std::int32_t>(type));
}
