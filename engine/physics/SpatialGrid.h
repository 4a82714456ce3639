#pragma once
// SpatialGrid: the broad phase. A uniform grid of square cells over the ground plane (world x and
// z), kept in a hash table so only the cells that hold something exist. Height is left to the
// bounds test that follows: the harbour is flat, and volumes stacked high above one another would
// only share cells. Each proxy is listed in every cell its bounds touch; a proxy whose bounds
// cover more than kMaxCells cells (a harbour area, a finish line across the map) is not listed at
// all and the caller keeps it on a separate short list instead.
//
// A cell is one table entry holding its first few members itself (the usual case), so looking at
// a cell is one read; further members spill into a list of their own. Moving a proxy touches the
// grid only when the range of cells under it changes, so a frame in which things move a little
// costs a compare per proxy. Internal to the physics.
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

    void Insert(std::int32_t proxy, const CellRange& r);
    void Remove(std::int32_t proxy, const CellRange& r);

    // Calls f(x, z, proxy) for every member of every cell in the range.
    template <class F>
    void ForEachMember(const CellRange& r, F&& f) const {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
                const Cell* c = Find(Key(x, z));
                if (!c) continue;
                const std::int32_t n = c->count < kInline ? c->count : kInline;
                for (std::int32_t k = 0; k < n; ++k) f(x, z, c->members[k]);
                if (c->count > kInline)
                    for (std::int32_t j : spills_[static_cast<std::size_t>(c->spill)]) f(x, z, j);
            }
    }

    // Asks the memory for the cells of a range ahead of a walk over them.
    void PrefetchCells(const CellRange& r) const {
        const std::size_t mask = cells_.size() - 1;
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z)
                __builtin_prefetch(&cells_[Hash(Key(x, z)) & mask]);
    }

  private:
    static constexpr std::int32_t kInline = 6;
    static constexpr std::uint64_t kFree = ~0ull;
    struct Cell {
        std::uint64_t key = kFree;
        std::int32_t count = 0;
        std::int32_t spill = -1;  // index into spills_ once a member has spilled
        std::int32_t members[kInline] = {};
    };

    // Coordinates are offset so that no cell's key is the free-slot marker (all ones).
    static std::uint64_t Key(std::int32_t x, std::int32_t z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x) ^ 0x80000000u) << 32) |
               (static_cast<std::uint32_t>(z) ^ 0x80000000u);
    }
    static std::size_t Hash(std::uint64_t key) {
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(key ^ (key >> 32));
    }
    const Cell* Find(std::uint64_t key) const {
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Cell& c = cells_[i];
            if (c.key == key) return &c;
            if (c.key == kFree) return nullptr;
        }
    }
    Cell* Find(std::uint64_t key) {
        return const_cast<Cell*>(static_cast<const SpatialGrid*>(this)->Find(key));
    }
    Cell& FindOrAdd(std::uint64_t key);
    void Grow();

    float cellSize_ = 1;
    float inverse_ = 1;
    std::vector<Cell> cells_ = std::vector<Cell>(1024);  // open addressing, linear probing
    std::vector<std::vector<std::int32_t>> spills_;
    std::size_t used_ = 0;
};

}  // namespace engine
