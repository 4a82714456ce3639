/*
 * Adds the parameter keys used by stage, skill, resource and advert events to the inherited
 * general ones. FirebaseTrackingBase pairs these keys with values when it builds such an event.
 * Two keys can be reassigned while the game runs; the others are compile-time constants.
 */
#pragma once
// The parameter names of this game's own events, on top of the framework's table. Wire format:
// never change a value.
#include <string>
#include <string_view>

#include "analytics/BaseParamNames.h"

class BrenmoorParamNames : public BaseParamNames {
  public:
    BrenmoorParamNames() = delete;

    // This and AD_LOCATION are the two entries the .cpp registers for the reset, since they are
    // the only mutable strings declared here.
    static inline std::string AD_TYPE = "ad_type";
    static inline std::string AD_LOCATION = "ad_location";
    // From here on the names are constexpr views, which cannot be reassigned and so need no reset
    // entry.
    static constexpr std::string_view STAGE = "stage";
    static constexpr std::string_view ATTACK = "attack";
    static constexpr std::string_view HP = "hp";
    static constexpr std::string_view MOVE_SPEED = "move_speed";
    static constexpr std::string_view ATTACK_SPEED = "attack_speed";
    static constexpr std::string_view CRIT_CHANCE = "crit_chance";
    static constexpr std::string_view CRIT_DAMAGE = "crit_damage";
    // Slot n pairs with LEVEL_ARTIFACT_n: StageStart sends both for slots 1 to 4.
    static constexpr std::string_view ARTIFACT_1 = "artifact_1";
    static constexpr std::string_view ARTIFACT_2 = "artifact_2";
    static constexpr std::string_view ARTIFACT_3 = "artifact_3";
    static constexpr std::string_view ARTIFACT_4 = "artifact_4";
    static constexpr std::string_view LEVEL_ARTIFACT_1 = "level_artifact_1";
    static constexpr std::string_view LEVEL_ARTIFACT_2 = "level_artifact_2";
    static constexpr std::string_view LEVEL_ARTIFACT_3 = "level_artifact_3";
    static constexpr std::string_view LEVEL_ARTIFACT_4 = "level_artifact_4";
    static constexpr std::string_view WIN = "win";
    static constexpr std::string_view REVIVE = "revive";
    static constexpr std::string_view SKILL = "skill";
    static constexpr std::string_view ITEM_CATEGORY = "item_category";
    static constexpr std::string_view ITEM_NAME = "item_name";
    static constexpr std::string_view SOURCE = "source";
    static constexpr std::string_view VALUE = "value";
    static constexpr std::string_view TYPE = "type";
};
