#pragma once
// SpatialGrid: the broad phase's cells. A uniform grid of square cells over the ground plane
// (world x and z); height is left to the bounds test that follows, since the harbour is flat and
// volumes stacked high above one another would only share cells. A volume belongs to every cell
// its bounds touch; one whose bounds cover more than kMaxCells cells (a harbour area, a finish
// line across the map) is kept off the grid, on the caller's short list of big volumes.
//
// Storage is dense: the cells fold onto a fixed array of slots, a power of two along each axis,
// sized for the volumes when the layout is chosen (Layout). Cell (x, z) lands in slot
// (x mod W, z mod H), so a world larger than the array shares slots between far-apart cells; a
// walk then meets some volumes that are not in the cell it looks at, and callers tell them apart
// by their bounds (a pair is taken only in the cell that holds the corner where the two bounds'
// overlap begins, which both volumes really touch). Folding costs tests, never pairs.
//
// A CellTable holds one set of volumes by slot, packed (slot by slot, each slot's entries side by
// side) and filled in two passes: count every volume's cells, then add them. Each entry carries
// its volume's bounds, so a walk over a cell reads one stretch of memory and nothing else. Tables
// are rebuilt, not edited: a volume that leaves one is only marked gone (Withdraw). Internal to
// the physics.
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
        for (int i = 0; i < 2; ++i)
            n *= hi[i] >= lo[i] ? (static_cast<long long>(hi[i]) - lo[i] + 1) : 0;
        return n;
    }
};

// A volume as the pair search sees it: its world bounds, which volume it is, and flags.
struct CellEntry {
    static constexpr std::uint32_t kMoved = 1;    // moved or joined in this step
    static constexpr std::uint32_t kExact = 2;    // an aligned box: its bounds are its shape
    static constexpr std::uint32_t kHasBody = 4;  // belongs to a PhysicsBody
    float lox = 0, loz = 0, hix = -1, hiz = -1, loy = 0, hiy = -1;
    std::int32_t proxy = -1;  // -1: gone from the table since it was built
    std::uint32_t flags = 0;

    // Whether the two bounds are apart (touching is not). All six tests are made, without
    // branches: which one settles it is no more predictable than the answer.
    bool Apart(const CellEntry& o) const {
        return (o.lox > hix) | (lox > o.hix) | (o.loz > hiz) | (loz > o.hiz) | (o.loy > hiy) |
               (loy > o.hiy);
    }
};

class SpatialGrid {
  public:
    static constexpr long long kMaxCells = 64;

    void Reset(float cellSize);
    float CellSize() const { return cellSize_; }
    // The cell coordinate of a world x or z: floor(v / cell size), kept within about a million
    // cells a side (NaN goes to the lowest cell).
    std::int32_t CellOf(float v) const {
        constexpr float kMax = 1 << 20;
        const float c = v * inverse_;
        if (!(c > -kMax)) return -(1 << 20);
        if (!(c < kMax)) return (1 << 20) - 1;
        const auto t = static_cast<std::int32_t>(c);  // towards zero
        return t - (c < static_cast<float>(t) ? 1 : 0);
    }
    CellRange RangeOf(Vector3 lo, Vector3 hi) const;

    // Chooses the slot array for volumes spread over the cells of `span`: enough slots for the
    // span, but not many more than a few per volume.
    void Layout(const CellRange& span, std::size_t volumes);
    std::uint32_t Slots() const { return 1u << (bitsX_ + bitsZ_); }
    // The slot of cell (x, z) is Row(z) | Column(x).
    std::uint32_t Row(std::int32_t z) const {
        return (static_cast<std::uint32_t>(z) & maskZ_) << bitsX_;
    }
    std::uint32_t Column(std::int32_t x) const { return static_cast<std::uint32_t>(x) & maskX_; }
    std::uint32_t Slot(std::int32_t x, std::int32_t z) const { return Row(z) | Column(x); }

  private:
    float cellSize_ = 1;
    float inverse_ = 1;
    unsigned bitsX_ = 5, bitsZ_ = 5;
    std::uint32_t maskX_ = 31, maskZ_ = 31;
};

class CellTable {
  public:
    // Starts a fill over `slots` slots: Count every volume, then Allot, then Add every volume.
    void Begin(std::uint32_t slots);
    void Count(const SpatialGrid& grid, const CellRange& r) {
        ForEachSlot(grid, r, [&](std::uint32_t s) { ++start_[s]; });
    }
    void Allot();
    void Add(const SpatialGrid& grid, const CellRange& r, const CellEntry& e) {
        ForEachSlot(grid, r, [&](std::uint32_t s) { entries_[--start_[s]] = e; });
    }

    // Marks a volume that was added with range `r` gone; answers whether it was there.
    bool Withdraw(const SpatialGrid& grid, const CellRange& r, std::int32_t proxy);

    // The entries of one slot.
    const CellEntry* SlotBegin(std::uint32_t s) const { return entries_.data() + start_[s]; }
    const CellEntry* SlotEnd(std::uint32_t s) const { return entries_.data() + start_[s + 1]; }
    bool Empty() const { return entries_.empty(); }

  private:
    template <class F>
    static void ForEachSlot(const SpatialGrid& grid, const CellRange& r, F&& f) {
        for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
            const std::uint32_t row = grid.Row(z);
            for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x) f(row | grid.Column(x));
        }
    }

    std::vector<std::uint32_t> start_ = std::vector<std::uint32_t>(2, 0);  // by slot, one more
    std::vector<CellEntry> entries_;
};

}  // namespace engine
