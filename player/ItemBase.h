#pragma once
// ItemBase: a kind of holding and an id within it.
#include <cstdint>

#include "player/TypeResources.h"

class ItemBase {
  public:
    TypeResources type = TypeResources::None;
    std::int32_t id = 0;  // for the Resources kind, a TypeResourcesValue

    friend bool operator==(const ItemBase&, const ItemBase&) = default;
};
