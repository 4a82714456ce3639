/*
 * Searches, grows and compacts an open-addressed set of keys. A search walks from a key's home
 * slot to the key or the first empty slot, so insertion, removal and resizing must leave no gap
 * between them. Seen bits move with their keys.
 */
#include "engine/physics/ContactTable.h"

#include <algorithm>
#include <bit>

namespace engine {

// Touch past the pair's first probe.
bool ContactTable::Probe(std::uint64_t key) {
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        if (keys_[i] == key) {
            SetSeen(i, true);
            return false;
        }
        if (keys_[i] != kEmpty) continue;
        // With 64 slots the 40th pair fits (320 > 320 is false) and the 41st doubles the table;
        // the spare empty slots end every search.
        if ((size_ + 1) * 8 > keys_.size() * 5) {
            Resize(keys_.size() * 2);
            // Resizing rehashed everything, so slot i means nothing now.
            return Probe(key);
        }
        keys_[i] = key;
        SetSeen(i, true);
        ++size_;
        return true;
    }
}

bool ContactTable::Contains(std::uint64_t key) const {
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        if (keys_[i] == key) return true;
        if (keys_[i] == kEmpty) return false;
    }
}

void ContactTable::ClearSeen() {
    std::fill(seen_.begin(), seen_.end(), 0);
}

void ContactTable::Erase(std::size_t i) {
    const std::size_t mask = keys_.size() - 1;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; keys_[j] != kEmpty; j = (j + 1) & mask) {
        // The pair at j may fill the hole unless its home lies after the hole, up to j.
        const std::size_t home = Home(keys_[j]);
        // Distances wrap: with hole 3 and j 5, home 4 gives 1 >= 2 and stays, home 3 gives 2 >= 2
        // and moves.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            keys_[hole] = keys_[j];
            SetSeen(hole, Seen(j));
            hole = j;
        }
    }
    keys_[hole] = kEmpty;
    SetSeen(hole, false);
    --size_;
}

void ContactTable::Resize(std::size_t slots) {
    std::vector<std::uint64_t> oldKeys(slots, kEmpty), oldSeen(slots / 64, 0);
    oldKeys.swap(keys_);
    oldSeen.swap(seen_);
    // 128 slots give 57, so Home keeps the top 7 bits.
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
    const std::size_t mask = slots - 1;
    for (std::size_t k = 0; k < oldKeys.size(); ++k) {
        if (oldKeys[k] == kEmpty) continue;
        std::size_t i = Home(oldKeys[k]);
        while (keys_[i] != kEmpty) i = (i + 1) & mask;
        keys_[i] = oldKeys[k];
        SetSeen(i, (oldSeen[k >> 6] >> (k & 63)) & 1);
    }
}

}  // namespace engine
