#pragma once
// Object: the base of everything that can be referenced across frames (scene objects and
// components). Each object owns one slot of a process-wide handle table; a Ref<T> stores the
// slot and the object's instance id, so a destroyed target reads as absent and a reused slot
// is never mistaken for the old object. Instance ids are never reused within a process.
//
// Resolving a handle takes no lock and may be done from any thread (see Object.cpp): it is a
// few loads, done several times a frame on the main thread.
#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

class Object;

namespace detail {
// One slot of the handle table: the id of the object in it (0: none) and the object.
struct HandleEntry {
    std::atomic<std::uint64_t> id{0};
    std::atomic<Object*> object{nullptr};
};
inline constexpr std::uint32_t kHandleBlockBits = 12;
inline constexpr std::uint32_t kHandleBlockSize = 1u << kHandleBlockBits;  // slots in a block
inline constexpr std::uint32_t kHandleBlocks = 1u << 12;                   // 16M slots in all
// The blocks of slots, made as slots are first needed and never moved or freed.
extern std::atomic<HandleEntry*> gHandleBlocks[kHandleBlocks];
}  // namespace detail

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // The engine's instance identity: unique among all objects ever made in this process.
    std::uint64_t GetInstanceID() const { return id_; }
    std::uint32_t HandleSlot() const { return slot_; }

    // Resolves a handle; null when the object has been destroyed. It reads the slot's id, then
    // its object, then the id again, and answers the object only when both reads of the id were
    // the one asked for: an id is set after its object and cleared before it goes, and ids are
    // never reused, so the answer is the object that had the id.
    static Object* Lookup(std::uint32_t slot, std::uint64_t id) {
        using namespace detail;
        if (id == 0 || (slot >> kHandleBlockBits) >= kHandleBlocks) return nullptr;
        HandleEntry* block =
            gHandleBlocks[slot >> kHandleBlockBits].load(std::memory_order_acquire);
        if (!block) return nullptr;
        HandleEntry& s = block[slot & (kHandleBlockSize - 1)];
        if (s.id.load(std::memory_order_acquire) != id) return nullptr;
        Object* object = s.object.load(std::memory_order_acquire);
        return s.id.load(std::memory_order_relaxed) == id ? object : nullptr;
    }

  protected:
    Object();

  private:
    std::uint64_t id_;
    std::uint32_t slot_;
};

}  // namespace engine
