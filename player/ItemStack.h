#pragma once
// ItemStack: an artifact or fragment entry that stacks. A removal may take the count below 0;
// the count is held to the 32-bit range (see ItemArtifact).
#include "player/ItemArtifact.h"

class ItemStack : public ItemArtifact {
  public:
    ItemStack() = default;
    ItemStack(TypeResources type, std::int32_t idItem, std::int32_t fragment,
              std::int32_t level = 1)
        : ItemArtifact(type, idItem, fragment, level) {}

    bool IsCanStack() const override { return true; }
    void SetIsCanStack(bool) override {}  // always stacks

    void Add(std::int64_t number) override { AddToCount(number); }
    void Sub(std::int64_t number) override { SubFromCount(number); }

    friend bool operator==(const ItemStack& a, const ItemStack& b) {
        return a.type == b.type && a.idItem == b.idItem && a.idOnInventory == b.idOnInventory &&
               a.fragment == b.fragment && a.level == b.level;
    }
};
