/*
 * Turns world x and z into clamped cell coordinates and keeps a list of proxies per cell in an
 * open-addressed hash table. Insert and Remove walk a range of cells; Remove must get the same
 * range that Insert got, or stale entries stay behind. Reset drops all members, so proxies have to
 * be inserted again after it.
 */
#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Cell coordinates are kept within about a million cells a side.
constexpr float kMaxCoordinate = 1 << 20;
}  // namespace

void SpatialGrid::Reset(float cellSize) {
    cellSize_ = cellSize;
    inverse_ = 1.0f / cellSize;
    // The length must stay a power of two, since probing masks the hash with size minus one.
    cells_.assign(1024, Cell{});
    spills_.clear();
    used_ = 0;
}

// Floors rather than truncates: with cell size 4, -0.5 scales to -0.125 and lands in cell -1, not
// 0. Results run from -1048576 to 1048575.
std::int32_t SpatialGrid::CellOf(float v) const {
    float c = std::floor(v * inverse_);
    if (!(c > -kMaxCoordinate)) c = -kMaxCoordinate;  // also catches NaN
    if (!(c < kMaxCoordinate)) c = kMaxCoordinate - 1;
    return static_cast<std::int32_t>(c);
}

CellRange SpatialGrid::RangeOf(Vector3 lo, Vector3 hi) const {
    CellRange r;
    r.lo[0] = CellOf(lo.x);
    r.lo[1] = CellOf(lo.z);
    r.hi[0] = CellOf(hi.x);
    r.hi[1] = CellOf(hi.z);
    return r;
}

SpatialGrid::Cell& SpatialGrid::FindOrAdd(std::uint64_t key) {
    // Staying at most half full leaves free slots, which end the probe for an absent key. At 1024
    // slots, the 513th cell doubles the table. The returned reference lasts only until the next
    // growth.
    if ((used_ + 1) * 2 > cells_.size()) Grow();
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.key == key) return c;
        if (c.key == kFree) {
            c.key = key;
            ++used_;
            return c;
        }
    }
}

void SpatialGrid::Grow() {
    std::vector<Cell> old(cells_.size() * 2);
    old.swap(cells_);
    const std::size_t mask = cells_.size() - 1;
    for (const Cell& c : old) {
        if (c.key == kFree) continue;
        // A slot depends on the mask, so each cell is probed afresh; its spill index stays valid.
        std::size_t i = Hash(c.key) & mask;
        while (cells_[i].key != kFree) i = (i + 1) & mask;
        cells_[i] = c;
    }
}

void SpatialGrid::Insert(std::int32_t proxy, const CellRange& r) {
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
            Cell& c = FindOrAdd(Key(x, z));
            if (c.count < kInline) {
                c.members[c.count++] = proxy;
                continue;
            }
            if (c.spill < 0) {
                c.spill = static_cast<std::int32_t>(spills_.size());
                spills_.emplace_back();
            }
            spills_[static_cast<std::size_t>(c.spill)].push_back(proxy);
            ++c.count;
        }
}

void SpatialGrid::Remove(std::int32_t proxy, const CellRange& r) {
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
            Cell* c = Find(Key(x, z));
            if (!c) continue;
            // The last member takes the removed one's place; cells stay in the table when empty.
            std::vector<std::int32_t>* spill =
                c->spill >= 0 ? &spills_[static_cast<std::size_t>(c->spill)] : nullptr;
            auto last = [&]() -> std::int32_t& {
                return c->count > kInline ? spill->back() : c->members[c->count - 1];
            };
            for (std::int32_t k = 0; k < c->count; ++k) {
                std::int32_t& slot =
                    k < kInline ? c->members[k] : (*spill)[static_cast<std::size_t>(k - kInline)];
                if (slot != proxy) continue;
                // With count 8, removing members[2] copies the second spilled proxy there, pops it
                // and leaves 7, so the inline slots stay filled.
                slot = last();
                if (c->count > kInline) spill->pop_back();
                --c->count;
                break;
            }
        }
}

}  // namespace engine
