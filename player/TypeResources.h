#pragma once
// The kinds of holding, the resource ids inside the Resources kind, and the kinds of a resource
// change as analytics names them. Items, the inventory and the resource ledger share them.
#include <cstdint>

enum class TypeResources : std::int32_t {
    None = 0,
    Resources = 1,  // currencies and counters, one entry per resource id
    Artifact = 2,
    Fragment = 3,
};

enum class TypeResourcesValue : std::int32_t {
    None = -1,
    Gold = 0,
    Gem = 1,
    Stamina = 2,
    Exp = 3,
    KeyGacha = 4,
    Coin = 5,  // the coins a boat drops as it leaves the harbour (one per boat)
};

enum class TypeActionResources : std::int32_t {
    Earn = 0,
    Spend = 1,
    Buy = 2,
};
