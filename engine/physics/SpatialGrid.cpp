#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// The slot array: at least 32 x 32, at most 2^22 slots, and about four slots per volume.
constexpr unsigned kMinBits = 5, kMaxBits = 22;
constexpr std::size_t kSlotsPerVolume = 4;

unsigned BitsFor(long long cells) {
    unsigned bits = 0;
    while (bits < kMaxBits && (1ll << bits) < cells) ++bits;
    return bits;
}
}  // namespace

void SpatialGrid::Reset(float cellSize) {
    cellSize_ = cellSize;
    inverse_ = 1.0f / cellSize;
}

CellRange SpatialGrid::RangeOf(Vector3 lo, Vector3 hi) const {
    CellRange r;
    r.lo[0] = CellOf(lo.x);
    r.lo[1] = CellOf(lo.z);
    r.hi[0] = CellOf(hi.x);
    r.hi[1] = CellOf(hi.z);
    return r;
}

void SpatialGrid::Layout(const CellRange& span, std::size_t volumes) {
    const long long wide = span.hi[0] >= span.lo[0] ? span.hi[0] - span.lo[0] + 1ll : 1;
    const long long deep = span.hi[1] >= span.lo[1] ? span.hi[1] - span.lo[1] + 1ll : 1;
    unsigned bx = std::max(BitsFor(wide), kMinBits), bz = std::max(BitsFor(deep), kMinBits);
    const unsigned budget = std::clamp(BitsFor(static_cast<long long>(volumes * kSlotsPerVolume)),
                                       2 * kMinBits, kMaxBits);
    // Too many slots for the volumes: halve the longer side (the folding takes up the rest).
    // The budget is at least both minimums, so the longer side is above its minimum here.
    while (bx + bz > budget) (bx >= bz ? bx : bz) -= 1;
    bitsX_ = bx;
    bitsZ_ = bz;
    maskX_ = (1u << bx) - 1;
    maskZ_ = (1u << bz) - 1;
}

void CellTable::Begin(std::uint32_t slots) {
    start_.assign(static_cast<std::size_t>(slots) + 1, 0);
}

void CellTable::Allot() {
    std::uint32_t total = 0;
    for (std::uint32_t& s : start_) {
        total += s;
        s = total;
    }
    entries_.resize(total);
}

bool CellTable::Withdraw(const SpatialGrid& grid, const CellRange& r, std::int32_t proxy) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    bool found = false;
    ForEachSlot(grid, r, [&](std::uint32_t s) {
        for (std::uint32_t k = start_[s]; k < start_[s + 1]; ++k) {
            CellEntry& e = entries_[k];
            if (e.proxy != proxy) continue;
            e = CellEntry{kInf, kInf, -kInf, -kInf, kInf, -kInf, -1, 0};
            found = true;
        }
    });
    return found;
}

}  // namespace engine
