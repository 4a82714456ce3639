#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kEmpty = ~0ull;
// Cell coordinates are kept within 21 bits each (about a million cells a side).
constexpr float kMaxCoordinate = 1 << 20;

std::int32_t CellOf(float v, float inverse) {
    float c = std::floor(v * inverse);
    if (!(c > -kMaxCoordinate)) c = -kMaxCoordinate;  // also catches NaN
    if (!(c < kMaxCoordinate)) c = kMaxCoordinate - 1;
    return static_cast<std::int32_t>(c);
}

std::size_t Hash(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ (key >> 29));
}
}  // namespace

void SpatialGrid::Reset(float cellSize) {
    cellSize_ = cellSize;
    inverse_ = 1.0f / cellSize;
    keys_.assign(1024, kEmpty);
    slots_.assign(1024, -1);
    cells_.clear();
    used_ = 0;
}

CellRange SpatialGrid::RangeOf(Vector3 lo, Vector3 hi) const {
    CellRange r;
    r.lo[0] = CellOf(lo.x, inverse_);
    r.lo[1] = CellOf(lo.y, inverse_);
    r.lo[2] = CellOf(lo.z, inverse_);
    r.hi[0] = CellOf(hi.x, inverse_);
    r.hi[1] = CellOf(hi.y, inverse_);
    r.hi[2] = CellOf(hi.z, inverse_);
    return r;
}

std::uint64_t SpatialGrid::Key(const std::int32_t c[3]) {
    constexpr std::uint64_t kMask = (1ull << 21) - 1;
    return ((static_cast<std::uint64_t>(c[0]) & kMask) << 42) |
           ((static_cast<std::uint64_t>(c[1]) & kMask) << 21) |
           (static_cast<std::uint64_t>(c[2]) & kMask);
}

int SpatialGrid::Find(std::uint64_t key) const {
    if (keys_.empty()) return -1;
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (keys_[i] == key) return slots_[i];
        if (keys_[i] == kEmpty) return -1;
    }
}

int SpatialGrid::FindOrAdd(std::uint64_t key) {
    if (keys_.empty()) Reset(cellSize_);
    if ((used_ + 1) * 2 > keys_.size()) Grow();
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (keys_[i] == key) return slots_[i];
        if (keys_[i] == kEmpty) {
            keys_[i] = key;
            slots_[i] = static_cast<std::int32_t>(cells_.size());
            cells_.emplace_back();
            ++used_;
            return slots_[i];
        }
    }
}

void SpatialGrid::Grow() {
    std::vector<std::uint64_t> keys(keys_.size() * 2, kEmpty);
    std::vector<std::int32_t> slots(keys.size(), -1);
    std::size_t mask = keys.size() - 1;
    for (std::size_t j = 0; j < keys_.size(); ++j) {
        if (keys_[j] == kEmpty) continue;
        std::size_t i = Hash(keys_[j]) & mask;
        while (keys[i] != kEmpty) i = (i + 1) & mask;
        keys[i] = keys_[j];
        slots[i] = slots_[j];
    }
    keys_.swap(keys);
    slots_.swap(slots);
}

void SpatialGrid::Insert(int proxy, const CellRange& r) {
    std::int32_t c[3];
    for (c[0] = r.lo[0]; c[0] <= r.hi[0]; ++c[0])
        for (c[1] = r.lo[1]; c[1] <= r.hi[1]; ++c[1])
            for (c[2] = r.lo[2]; c[2] <= r.hi[2]; ++c[2])
                cells_[static_cast<std::size_t>(FindOrAdd(Key(c)))].push_back(proxy);
}

void SpatialGrid::Remove(int proxy, const CellRange& r) {
    std::int32_t c[3];
    for (c[0] = r.lo[0]; c[0] <= r.hi[0]; ++c[0])
        for (c[1] = r.lo[1]; c[1] <= r.hi[1]; ++c[1])
            for (c[2] = r.lo[2]; c[2] <= r.hi[2]; ++c[2]) {
                int cell = Find(Key(c));
                if (cell < 0) continue;
                auto& m = cells_[static_cast<std::size_t>(cell)];
                auto it = std::find(m.begin(), m.end(), proxy);
                if (it != m.end()) {
                    *it = m.back();
                    m.pop_back();
                }
            }
}

}  // namespace engine
