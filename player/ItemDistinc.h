#pragma once
// ItemDistinc: an artifact entry that never stacks; its count cannot be changed.
#include "player/ItemArtifact.h"

class ItemDistinc : public ItemArtifact {
  public:
    ItemDistinc() = default;
    ItemDistinc(TypeResources type, std::int32_t idItem, std::int32_t fragment,
                std::int32_t level = 1)
        : ItemArtifact(type, idItem, fragment, level) {}

    bool IsCanStack() const override { return false; }
    void SetIsCanStack(bool) override {}  // never stacks

    // Both raise engine::NotImplementedException.
    void Add(std::int64_t number) override;
    void Sub(std::int64_t number) override;
};
