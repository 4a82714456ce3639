#pragma once
// SpatialGrid: the broad phase. A uniform grid of square cells over the ground plane (world x and
// z), kept in a hash table so only the cells that hold something exist. Height is left to the
// bounds test that follows: the harbour is flat, and volumes stacked high above one another would
// only share cells. Each proxy is listed in every cell its bounds touch; a proxy whose bounds
// cover more than kMaxCells cells (a harbour area, a finish line across the map) is not listed at
// all and the caller keeps it on a separate short list instead.
//
// Moving a proxy touches the grid only when the range of cells under it changes, so a frame in
// which things move a little costs a compare per proxy. Internal to the physics.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Cells along x ([0]) and z ([1]).
struct CellRange {
    std::int32_t lo[2] = {0, 0};
    std::int32_t hi[2] = {-1, -1};  // empty
    bool operator==(const CellRange&) const = default;
    long long Count() const {
        long long n = 1;
        for (int i = 0; i < 2; ++i) n *= hi[i] >= lo[i] ? (hi[i] - lo[i] + 1) : 0;
        return n;
    }
};

class SpatialGrid {
  public:
    static constexpr long long kMaxCells = 64;

    void Reset(float cellSize);
    float CellSize() const { return cellSize_; }
    CellRange RangeOf(Vector3 lo, Vector3 hi) const;
    // The cell coordinate of a world x or z.
    std::int32_t CellOf(float v) const;

    void Insert(int proxy, const CellRange& r);
    void Remove(int proxy, const CellRange& r);

    // Calls f(x, z, members) for every existing cell in the range.
    template <class F>
    void ForEachCell(const CellRange& r, F&& f) const {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
                int cell = Find(Key(x, z));
                if (cell >= 0 && !cells_[static_cast<std::size_t>(cell)].empty())
                    f(x, z, cells_[static_cast<std::size_t>(cell)]);
            }
    }

  private:
    // Coordinates are offset so that no cell's key is the free-slot marker (all ones).
    static std::uint64_t Key(std::int32_t x, std::int32_t z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x) ^ 0x80000000u) << 32) |
               (static_cast<std::uint32_t>(z) ^ 0x80000000u);
    }
    int Find(std::uint64_t key) const;
    int FindOrAdd(std::uint64_t key);
    void Grow();

    float cellSize_ = 1;
    float inverse_ = 1;
    std::vector<std::uint64_t> keys_;  // open addressing, linear probing; kEmpty marks a free slot
    std::vector<std::int32_t> slots_;  // index into cells_
    std::vector<std::vector<std::int32_t>> cells_;
    std::size_t used_ = 0;
};

}  // namespace engine
