/*
 * Pairs each ModifierType enumerator with a text name spelled the same as the enumerator.
 */
#include "stats/ModifierType.h"

#include "engine/Fields.h"

HARBOUR_ENUM(ModifierType, {"None", ModifierType::None}, {"BasePercent", ModifierType::BasePercent},
             {"BaseAdd", ModifierType::BaseAdd}, {"TotalPercent", ModifierType::TotalPercent},
             {"TotalAdd", ModifierType::TotalAdd});
