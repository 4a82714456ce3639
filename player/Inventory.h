#pragma once
// Inventory: the player's holdings in three lists, which the resource ledger works on directly
// and the player record saves. The lists are plain values; copying an inventory copies them but
// not the pending sort pass, which belongs to the inventory that scheduled it.
#include <vector>

#include "engine/Timers.h"
#include "player/ItemResources.h"
#include "player/ItemStack.h"

class Inventory {
  public:
    std::vector<ItemResources> resources;
    std::vector<ItemStack> artifacts;
    std::vector<ItemStack> fragments;

    Inventory() = default;
    Inventory(const Inventory& other)
        : resources(other.resources), artifacts(other.artifacts), fragments(other.fragments) {}
    Inventory(Inventory&& other) noexcept = default;
    Inventory& operator=(const Inventory& other);
    Inventory& operator=(Inventory&& other) noexcept = default;

    bool IsEmptyArtifact() const { return artifacts.empty(); }

    // Cancels the pending sort pass, if any, and schedules a new one for the next frame on the
    // engine's timers. The pass itself changes nothing yet; it is the hook where sorting goes.
    void SortAll();
    bool IsSortPending() const { return _processSortAll.IsActive(); }

    friend bool operator==(const Inventory& a, const Inventory& b) {
        return a.resources == b.resources && a.artifacts == b.artifacts &&
               a.fragments == b.fragments;
    }

  private:
    static void ProcessSortAll();

    engine::TimerHandle _processSortAll;
};
