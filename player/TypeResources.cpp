/*
 * Pairs each enumerator of the three resource enums with its text name; an enumerator added to the
 * header has no name here until it gets its own pair.
 */
#include "player/TypeResources.h"

#include "engine/Fields.h"

HARBOUR_ENUM(TypeResources, {"None", TypeResources::None}, {"Resources", TypeResources::Resources},
             {"Artifact", TypeResources::Artifact}, {"Fragment", TypeResources::Fragment});

// None is -1 here, so a zeroed id reads as Gold, whereas a zeroed TypeResources is None.
HARBOUR_ENUM(TypeResourcesValue, {"None", TypeResourcesValue::None},
             {"Gold", TypeResourcesValue::Gold}, {"Gem", TypeResourcesValue::Gem},
             {"Stamina", TypeResourcesValue::Stamina}, {"Exp", TypeResourcesValue::Exp},
             {"KeyGacha", TypeResourcesValue::KeyGacha}, {"Coin", TypeResourcesValue::Coin});

HARBOUR_ENUM(TypeActionResources, {"Earn", TypeActionResources::Earn},
             {"Spend", TypeActionResources::Spend}, {"Buy", TypeActionResources::Buy});
