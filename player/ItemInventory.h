#pragma once
// ItemInventory: an entry that the player holds, in one of the inventory's lists. Amounts are
// 64-bit; each entry kind decides how its count follows an addition or removal.
#include <cstdint>

#include "player/TypeResources.h"

class ItemInventory {
  public:
    virtual ~ItemInventory() = default;

    TypeResources type = TypeResources::None;  // the ledger's containers set their own kind
    std::int32_t idItem = 0;

    virtual std::int64_t Value() const = 0;
    virtual void Add(std::int64_t number) = 0;
    virtual void Sub(std::int64_t number) = 0;

  protected:
    ItemInventory() = default;
    ItemInventory(TypeResources type, std::int32_t idItem) : type(type), idItem(idItem) {}
    ItemInventory(const ItemInventory&) = default;
    ItemInventory& operator=(const ItemInventory&) = default;
};
