#pragma once
// ContactTable: the touching pairs, as a hash set keyed by the pair of proxies. Finding a pair
// that a step sees again is one probe, however many contacts either volume has (a harbour area
// touches every boat in it). Each entry keeps the last step that saw the pair overlap; ending
// pairs is one pass over the table (RemoveIf), which reads it as a stream.
//
// Open addressing with linear probing, at most five eighths full; removal shifts the entries
// behind the removed one back, so no marker is left behind and probes stay short. Internal to the
// physics.
#include <cstdint>
#include <vector>

namespace engine {

class ContactTable {
  public:
    static constexpr std::uint64_t kEmpty = ~0ull;
    struct Entry {
        std::uint64_t key = kEmpty;
        std::uint32_t stamp = 0;  // the last step that saw the pair overlap
        std::uint32_t spare = 0;
        std::int32_t First() const { return ContactTable::First(key); }
        std::int32_t Second() const { return ContactTable::Second(key); }
    };

    // The key of a pair of proxies, in either order.
    static std::uint64_t Key(std::int32_t p, std::int32_t q) {
        const auto a = static_cast<std::uint32_t>(p < q ? p : q);
        const auto b = static_cast<std::uint32_t>(p < q ? q : p);
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }
    // The pair's lower and higher proxy.
    static std::int32_t First(std::uint64_t key) { return static_cast<std::int32_t>(key >> 32); }
    static std::int32_t Second(std::uint64_t key) {
        return static_cast<std::int32_t>(key & 0xFFFFFFFFu);
    }

    // Stamps the pair with `stamp`, adding it if it is new; answers whether it was added.
    bool Touch(std::uint64_t key, std::uint32_t stamp);
    bool Contains(std::uint64_t key) const;
    // Asks the memory for the pair's first probe, ahead of Touch or Contains.
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[Home(key)]); }
    std::size_t Size() const { return size_; }

    // Removes every entry for which drop(entry) holds, in one pass. `drop` may be asked more than
    // once about an entry that it keeps (removal can shift one back to where the pass is), so it
    // answers from the entry and the world alone.
    template <class F>
    void RemoveIf(F&& drop) {
        if (size_ == 0) return;
        for (std::size_t i = 0; i < slots_.size();) {
            if (slots_[i].key == kEmpty || !drop(static_cast<const Entry&>(slots_[i]))) {
                ++i;
                continue;
            }
            Erase(i);  // a later entry may have moved into slot i: look at it again
        }
        if (size_ * 8 < slots_.size() && slots_.size() > kMinSlots) Resize(slots_.size() / 2);
    }

  private:
    static constexpr std::size_t kMinSlots = 64;
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Erase(std::size_t i);
    void Resize(std::size_t slots);

    std::vector<Entry> slots_ = std::vector<Entry>(kMinSlots);
    unsigned shift_ = 64 - 6;  // 64 - log2(slots)
    std::size_t size_ = 0;
};

}  // namespace engine
