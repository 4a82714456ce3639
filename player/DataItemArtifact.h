#pragma once
// DataItemArtifact: an artifact entry with the level it is shown at.
#include <cstdint>
#include <memory>

#include "player/ItemArtifact.h"

class DataItemArtifact {
  public:
    std::int32_t level = 0;
    std::shared_ptr<ItemArtifact> itemArtifact;

    DataItemArtifact(std::int32_t level, std::shared_ptr<ItemArtifact> itemArtifact)
        : level(level), itemArtifact(std::move(itemArtifact)) {}
};
