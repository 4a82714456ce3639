#pragma once
// ItemResources: one currency or counter with a 64-bit amount. The amount never goes below 0 on a
// removal and never wraps: an addition or removal past the 64-bit range stops at its bound.
#include "player/ItemInventory.h"

class ItemResources : public ItemInventory {
  public:
    std::int64_t value = 0;

    ItemResources() = default;
    ItemResources(TypeResources type, std::int32_t idItem, std::int64_t value)
        : ItemInventory(type, idItem), value(value) {}

    std::int64_t Value() const override { return value; }
    void Add(std::int64_t number) override;
    // Lowers the amount by `number`; a result below 0 becomes 0.
    void Sub(std::int64_t number) override;

    friend bool operator==(const ItemResources& a, const ItemResources& b) {
        return a.type == b.type && a.idItem == b.idItem && a.value == b.value;
    }
};
