#pragma once
// AudioChannelMap: the sound manager's map from channel number to channel, enumerated in the
// order the numbers were inserted (the manager's passes and clip lookups go in map order).
// The maps hold a handful of channels, so a vector searched from the front is the fastest form.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Velkor::Sound {

class Audio;

class AudioChannelMap {
  public:
    using Entry = std::pair<int, std::shared_ptr<Audio>>;

    const std::shared_ptr<Audio>* Find(int id) const {
        for (auto& e : entries_)
            if (e.first == id) return &e.second;
        return nullptr;
    }
    bool Contains(int id) const { return Find(id) != nullptr; }
    // Adds the channel under `id` unless the number is already there.
    void Add(int id, std::shared_ptr<Audio> audio) {
        if (!Contains(id)) entries_.emplace_back(id, std::move(audio));
    }
    bool Remove(int id) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.first == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    // The numbers as they stand now, for passes that change the map.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        keys.reserve(entries_.size());
        for (auto& e : entries_) keys.push_back(e.first);
        return keys;
    }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace Velkor::Sound
