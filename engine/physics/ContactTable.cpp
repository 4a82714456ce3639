#include "engine/physics/ContactTable.h"

#include <bit>

namespace engine {

bool ContactTable::Touch(std::uint64_t key, std::uint32_t stamp) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        Entry& e = slots_[i];
        if (e.key == key) {
            e.stamp = stamp;
            return false;
        }
        if (e.key != kEmpty) continue;
        if ((size_ + 1) * 8 > slots_.size() * 5) {
            Resize(slots_.size() * 2);
            return Touch(key, stamp);
        }
        e.key = key;
        e.stamp = stamp;
        ++size_;
        return true;
    }
}

bool ContactTable::Contains(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots_[i].key == key) return true;
        if (slots_[i].key == kEmpty) return false;
    }
}

void ContactTable::Erase(std::size_t i) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].key != kEmpty; j = (j + 1) & mask) {
        // The entry at j may fill the hole unless its home lies after the hole, up to j.
        const std::size_t home = Home(slots_[j].key);
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Entry{};
    --size_;
}

void ContactTable::Resize(std::size_t slots) {
    std::vector<Entry> old(slots);
    old.swap(slots_);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
    const std::size_t mask = slots - 1;
    for (const Entry& e : old) {
        if (e.key == kEmpty) continue;
        std::size_t i = Home(e.key);
        while (slots_[i].key != kEmpty) i = (i + 1) & mask;
        slots_[i] = e;
    }
}

}  // namespace engine
