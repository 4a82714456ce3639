#include "engine/Object.h"

#include <mutex>
#include <vector>

namespace engine {

// The handle table. Slot 0 is never used, so a zeroed Ref is absent. Instance ids grow for the
// whole process and are never reused, so a stale Ref can never resolve to a newer object in the
// same slot. Objects are made and destroyed on the main thread only; the lock keeps the table
// sound if a worker thread ever resolves a Ref.
namespace {
struct Entry {
    Object* object = nullptr;
    std::uint64_t id = 0;
};
struct Table {
    std::mutex mutex;
    std::vector<Entry> entries{Entry{}};
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextId = 1;
};
Table& Handles() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = Handles();
    std::lock_guard lock(t.mutex);
    id_ = t.nextId++;
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    t.entries[slot_] = {this, id_};
}

Object::~Object() {
    auto& t = Handles();
    std::lock_guard lock(t.mutex);
    t.entries[slot_] = {};
    t.freeSlots.push_back(slot_);
}

Object* Object::Lookup(std::uint32_t slot, std::uint64_t id) {
    auto& t = Handles();
    std::lock_guard lock(t.mutex);
    if (slot == 0 || slot >= t.entries.size()) return nullptr;
    const Entry& e = t.entries[slot];
    return e.id == id ? e.object : nullptr;
}

}  // namespace engine
