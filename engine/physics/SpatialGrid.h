#pragma once
// SpatialGrid: the broad phase. A uniform grid of cubic cells kept in a hash table, so only the
// cells that hold something exist. Each proxy is listed in every cell its bounds touch; a proxy
// whose bounds cover more than kMaxCells cells (a harbour area, a finish line across the map) is
// not listed at all and the caller keeps it on a separate short list instead.
//
// Moving a proxy touches the grid only when the range of cells under it changes, so a frame in
// which things move a little costs a compare per proxy. Internal to the physics.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct CellRange {
    std::int32_t lo[3] = {0, 0, 0};
    std::int32_t hi[3] = {-1, -1, -1};  // empty
    bool operator==(const CellRange&) const = default;
    long long Count() const {
        long long n = 1;
        for (int i = 0; i < 3; ++i) n *= hi[i] >= lo[i] ? (hi[i] - lo[i] + 1) : 0;
        return n;
    }
};

class SpatialGrid {
  public:
    static constexpr long long kMaxCells = 64;

    void Reset(float cellSize);
    float CellSize() const { return cellSize_; }
    CellRange RangeOf(Vector3 lo, Vector3 hi) const;

    void Insert(int proxy, const CellRange& r);
    void Remove(int proxy, const CellRange& r);

    // Calls f(cellCoordinates, members) for every existing cell in the range.
    template <class F>
    void ForEachCell(const CellRange& r, F&& f) const {
        std::int32_t c[3];
        for (c[0] = r.lo[0]; c[0] <= r.hi[0]; ++c[0])
            for (c[1] = r.lo[1]; c[1] <= r.hi[1]; ++c[1])
                for (c[2] = r.lo[2]; c[2] <= r.hi[2]; ++c[2]) {
                    int cell = Find(Key(c));
                    if (cell >= 0 && !cells_[static_cast<std::size_t>(cell)].empty())
                        f(c, cells_[static_cast<std::size_t>(cell)]);
                }
    }

  private:
    static std::uint64_t Key(const std::int32_t c[3]);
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
