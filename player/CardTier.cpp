/*
 * Pairs each tier with its name; the two enums number shared names differently (COMMON is 0 for
 * cards, 1 for artifacts), so their numbers are not interchangeable.
 */
#include "player/CardTier.h"

#include "engine/Fields.h"

HARBOUR_ENUM(CardTier, {"COMMON", CardTier::COMMON}, {"UNCOMMON", CardTier::UNCOMMON},
             {"RARE", CardTier::RARE}, {"UNIQUE", CardTier::UNIQUE}, {"LEGEND", CardTier::LEGEND},
             {"ELITE", CardTier::ELITE});

HARBOUR_ENUM(ArtifactTier, {"None", ArtifactTier::None}, {"COMMON", ArtifactTier::COMMON},
             {"UNCOMMON", ArtifactTier::UNCOMMON}, {"RARE", ArtifactTier::RARE},
             {"UNIQUE", ArtifactTier::UNIQUE}, {"LEGEND", ArtifactTier::LEGEND});
