#include "engine/Object.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine {

// The handle table. Slot 0 is never used, so a zeroed Ref is absent. Instance ids grow for the
// whole process and are never reused, so a stale Ref can never resolve to a newer object in the
// same slot.
//
// Looking a handle up takes no lock: a Ref is resolved several times a frame on the main thread.
// The slots live in blocks that never move once made (a directory of blocks, not one growing
// array), and each slot's id and object are atomics, so a look-up from any thread reads a slot
// that exists and is never torn: it reads the id, then the object, then the id again, and
// answers the object only when the id was the one asked for both times. An id is set after its
// object and cleared before it goes, and ids are never reused, so an answer is always the object
// that had that id. Making and destroying objects (the main thread's work) take the lock, which
// guards the free list and the making of blocks.
namespace {

constexpr std::uint32_t kBlockBits = 12;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;  // slots in a block
constexpr std::uint32_t kBlocks = 1u << 12;             // 16M slots in all

struct Slot {
    std::atomic<std::uint64_t> id{0};
    std::atomic<Object*> object{nullptr};
};
using Block = std::array<Slot, kBlockSize>;

struct Table {
    std::mutex mutex;  // the free list, the slot count and the making of blocks
    std::atomic<Block*> blocks[kBlocks] = {};
    std::vector<std::unique_ptr<Block>> owned;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t slots = 1;  // slots handed out so far; slot 0 is never used
    std::uint64_t nextId = 1;
};

Table& Handles() {
    static Table t;
    return t;
}

Slot& SlotAt(Table& t, std::uint32_t slot) {
    return (*t.blocks[slot >> kBlockBits].load(std::memory_order_relaxed))[slot & (kBlockSize - 1)];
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
        if (t.slots == kBlockSize * kBlocks)
            throw std::length_error("engine: more than 16M live objects at once");
        slot_ = t.slots++;
        const std::uint32_t block = slot_ >> kBlockBits;
        if (!t.blocks[block].load(std::memory_order_relaxed)) {
            t.owned.push_back(std::make_unique<Block>());
            t.blocks[block].store(t.owned.back().get(), std::memory_order_release);
        }
    }
    Slot& s = SlotAt(t, slot_);
    s.object.store(this, std::memory_order_release);
    s.id.store(id_, std::memory_order_release);
}

Object::~Object() {
    auto& t = Handles();
    std::lock_guard lock(t.mutex);
    Slot& s = SlotAt(t, slot_);
    s.id.store(0, std::memory_order_release);
    s.object.store(nullptr, std::memory_order_release);
    t.freeSlots.push_back(slot_);
}

Object* Object::Lookup(std::uint32_t slot, std::uint64_t id) {
    if (slot == 0 || id == 0 || (slot >> kBlockBits) >= kBlocks) return nullptr;
    Block* block = Handles().blocks[slot >> kBlockBits].load(std::memory_order_acquire);
    if (!block) return nullptr;
    Slot& s = (*block)[slot & (kBlockSize - 1)];
    if (s.id.load(std::memory_order_acquire) != id) return nullptr;
    Object* object = s.object.load(std::memory_order_acquire);
    // Still the same id: the object read is the one that has it, not a later one's.
    return s.id.load(std::memory_order_relaxed) == id ? object : nullptr;
}

}  // namespace engine
