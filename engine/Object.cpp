#include "engine/Object.h"

#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine {

// The handle table. Slot 0 is never used, so a zeroed Ref is absent. Instance ids grow for the
// whole process and are never reused, so a stale Ref can never resolve to a newer object in the
// same slot.
//
// Looking a handle up takes no lock (Object::Lookup): the slots live in blocks that never move
// or go once made (a directory of blocks, not one growing array), and each slot's id and object
// are atomics, so a look-up from any thread (the analytics service's worker, say) reads a slot
// that exists and never sees it torn. Object::Lookup's note says why its answer is right. Making
// and destroying objects take the lock, which guards the free list and the making of blocks;
// an object's object pointer is stored with release before its id and after its id is cleared.
namespace detail {
constinit std::atomic<HandleEntry*> gHandleBlocks[kHandleBlocks] = {};
}  // namespace detail

namespace {

using detail::gHandleBlocks;
using detail::HandleEntry;
using detail::kHandleBlockBits;
using detail::kHandleBlocks;
using detail::kHandleBlockSize;

struct Table {
    std::mutex mutex;  // everything below, and the making of blocks
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t slots = 1;  // slots handed out so far; slot 0 is never used
    std::uint64_t nextId = 1;
};

// Never destroyed: objects may still be made or go while the process exits.
Table& Handles() {
    static Table* t = new Table;
    return *t;
}

HandleEntry& SlotAt(std::uint32_t slot) {
    return gHandleBlocks[slot >> kHandleBlockBits].load(
        std::memory_order_relaxed)[slot & (kHandleBlockSize - 1)];
}

}  // namespace

Object::Object() {
    Table& t = Handles();
    std::lock_guard lock(t.mutex);
    if (t.freeSlots.empty() && t.slots == kHandleBlockSize * kHandleBlocks)
        throw std::length_error("engine: more than 16M objects alive at once");
    id_ = t.nextId++;
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = t.slots++;
        auto& block = gHandleBlocks[slot_ >> kHandleBlockBits];
        // Blocks stay for the rest of the process, like the table.
        if (!block.load(std::memory_order_relaxed))
            block.store(new HandleEntry[kHandleBlockSize], std::memory_order_release);
    }
    HandleEntry& s = SlotAt(slot_);
    s.object.store(this, std::memory_order_release);
    s.id.store(id_, std::memory_order_release);
}

Object::~Object() {
    Table& t = Handles();
    std::lock_guard lock(t.mutex);
    HandleEntry& s = SlotAt(slot_);
    s.id.store(0, std::memory_order_release);
    s.object.store(nullptr, std::memory_order_release);
    t.freeSlots.push_back(slot_);
}

}  // namespace engine
