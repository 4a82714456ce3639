#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kEmpty = ~0ull;
// Cell coordinates are kept within about a million cells a side.
constexpr float kMaxCoordinate = 1 << 20;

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
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z)
            cells_[static_cast<std::size_t>(FindOrAdd(Key(x, z)))].push_back(proxy);
}

void SpatialGrid::Remove(int proxy, const CellRange& r) {
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t z = r.lo[1]; z <= r.hi[1]; ++z) {
            int cell = Find(Key(x, z));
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
