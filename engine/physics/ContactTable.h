#pragma once
// ContactTable: the touching pairs, as a hash set keyed by the pair of proxies. Finding a pair
// that a step sees again is one probe, however many contacts either volume has (a harbour area
// touches every boat in it). Beside the keys, one bit per slot says whether the current step has
// seen the pair; ending pairs is one pass over the table (RemoveIf), which reads it as a stream,
// and the bits are cleared for the next step (ClearSeen).
//
// Open addressing with linear probing, at most five eighths full; removal shifts the entries
// behind the removed one back, so no marker is left behind and probes stay short. The keys alone
// are eight bytes a slot and the step writes only the bits, so a large table is read, not
// rewritten. Internal to the physics.
#include <cstdint>
#include <vector>

namespace engine {

class ContactTable {
  public:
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

    // Marks the pair seen in this step, adding it if it is new; answers whether it was added.
    bool Touch(std::uint64_t key) {
        const std::size_t i = Home(key);
        if (keys_[i] != key) return Probe(key);
        SetSeen(i, true);
        return false;
    }
    bool Contains(std::uint64_t key) const;
    std::size_t Size() const { return size_; }
    // The table has 2^SlotBits() slots; a pair's probes start at Slot(key).
    unsigned SlotBits() const { return 64 - shift_; }
    std::size_t Slot(std::uint64_t key) const { return Home(key); }

    // Removes every pair for which drop(key, seen) holds, in one pass. `drop` may be asked more
    // than once about a pair that it keeps (removal can shift one back to where the pass is), so
    // it answers from the pair and the world alone.
    template <class F>
    void RemoveIf(F&& drop) {
        if (size_ == 0) return;
        for (std::size_t i = 0; i < keys_.size();) {
            if (keys_[i] == kEmpty || !drop(keys_[i], Seen(i))) {
                ++i;
                continue;
            }
            Erase(i);  // a later pair may have moved into slot i: look at it again
        }
        if (size_ * 8 < keys_.size() && keys_.size() > kMinSlots) Resize(keys_.size() / 2);
    }
    // Forgets which pairs were seen, for the next step.
    void ClearSeen();

  private:
    static constexpr std::uint64_t kEmpty = ~0ull;
    static constexpr std::size_t kMinSlots = 64;
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    bool Seen(std::size_t i) const { return (seen_[i >> 6] >> (i & 63)) & 1; }
    void SetSeen(std::size_t i, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        seen_[i >> 6] = on ? (seen_[i >> 6] | bit) : (seen_[i >> 6] & ~bit);
    }
    bool Probe(std::uint64_t key);
    void Erase(std::size_t i);
    void Resize(std::size_t slots);

    std::vector<std::uint64_t> keys_ = std::vector<std::uint64_t>(kMinSlots, kEmpty);
    std::vector<std::uint64_t> seen_ = std::vector<std::uint64_t>(kMinSlots / 64, 0);
    unsigned shift_ = 64 - 6;  // 64 - log2(slots)
    std::size_t size_ = 0;
};

}  // namespace engine
