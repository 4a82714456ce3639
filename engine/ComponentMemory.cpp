// Component memory: components of one size class sit side by side in 64 KiB blocks, handed out
// in the order they are asked for, so the frame's walk over thousands of components reads memory
// as a stream instead of hopping across the heap between scene objects and strings. Freed slots go
// on a free list per size class and are reused first. Blocks are kept for the process (they hold
// no run state). Under AddressSanitizer the general heap is used instead, so the sanitizer still
// sees every component's lifetime.
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "engine/Component.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // larger components come from the general heap
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr;  // bump pointer in the current block
    char* end = nullptr;
};

struct Memory {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<void*> blocks;
};

Memory& TheMemory() {
    static Memory* memory =
        new Memory;  // never destroyed: components may outlive static destructors
    return *memory;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* Component::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    Memory& m = TheMemory();
    const std::size_t index = ClassOf(size);
    const std::size_t slot = (index + 1) * kGranule;
    std::lock_guard lock(m.mutex);
    SizeClass& c = m.classes[index];
    if (c.free) {
        FreeSlot* s = c.free;
        c.free = s->next;
        return s;
    }
    if (c.next == nullptr || c.next + slot > c.end) {
        char* block = static_cast<char*>(::operator new(kBlockBytes));
        m.blocks.push_back(block);
        c.next = block;
        c.end = block + kBlockBytes;
    }
    void* p = c.next;
    c.next += slot;
    return p;
}

void Component::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(memory);
        return;
    }
    Memory& m = TheMemory();
    std::lock_guard lock(m.mutex);
    SizeClass& c = m.classes[ClassOf(size)];
    auto* s = static_cast<FreeSlot*>(memory);
    s->next = c.free;
    c.free = s;
}

}  // namespace engine
