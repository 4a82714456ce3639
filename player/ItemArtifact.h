#pragma once
// ItemArtifact: one artifact or fragment entry; its count is `fragment`.
//
// `fragment` is 32-bit while amounts are 64-bit. A count never wraps: every result is computed
// in 64 bits and then held to the 32-bit range (SaturateCount), so adding 3 billion to a count
// leaves 2147483647 and not a negative number.
#include <cstdint>

#include "player/ItemInventory.h"

class ItemArtifact : public ItemInventory {
  public:
    std::int32_t idOnInventory = 0;  // nothing in the game sets or reads it
    std::int32_t fragment = 0;
    std::int32_t level = 1;

    std::int64_t Value() const override { return fragment; }

    // Whether entries of this class stack their counts.
    virtual bool IsCanStack() const { return isCanStack_; }
    virtual void SetIsCanStack(bool value) { isCanStack_ = value; }

    // A 64-bit count held to the 32-bit range of `fragment`.
    static std::int32_t SaturateCount(std::int64_t count);

  protected:
    ItemArtifact() = default;
    ItemArtifact(TypeResources type, std::int32_t idItem, std::int32_t fragment, std::int32_t level)
        : ItemInventory(type, idItem), fragment(fragment), level(level) {}
    ItemArtifact(const ItemArtifact&) = default;
    ItemArtifact& operator=(const ItemArtifact&) = default;

    // `fragment` + `number` (or - `number`), computed without overflow and saturated.
    void AddToCount(std::int64_t number);
    void SubFromCount(std::int64_t number);

  private:
    bool isCanStack_ = false;
};
