#pragma once
// OrderedMap: a hash map that enumerates its entries in insertion order, for the places where the
// order of a map's entries is part of the result (a dictionary written out by the asset
// serializer, the line maps of the CSV readers). Lookups are O(1); removing an entry is O(n),
// since the entries after it move up.
//
// Assigning to an existing key keeps the key's first position. Iterators reach the entries as
// pairs; change a value through them freely, never a key.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Errors.h"

namespace Velkor::CsvTools {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    std::size_t count(const K& key) const { return index_.count(key); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end()
                                  : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end()
                                  : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }

    // The value under `key`, made with its default when the key is new.
    V& operator[](const K& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }

    // The value under `key`; raises the missing-key error when there is none.
    V& at(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) throw engine::KeyNotFoundException(MissingKeyMessage(key));
        return entries_[it->second].second;
    }
    const V& at(const K& key) const { return const_cast<OrderedMap*>(this)->at(key); }

    // Adds a new entry; raises the duplicate-key error when the key is already there.
    void Add(const K& key, V value) {
        if (!TryAdd(key, std::move(value)))
            throw engine::ArgumentException("An item with the same key has already been added." +
                                            KeySuffix(key));
    }
    bool TryAdd(const K& key, V value) {
        if (index_.count(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // Inserts or replaces the value under `key`.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    bool TryGetValue(const K& key, V& value) const {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        value = entries_[it->second].second;
        return true;
    }
    // The value under `key`, or null.
    const V* Get(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return true;
    }

  private:
    static std::string KeySuffix(const K& key) {
        if constexpr (std::is_convertible_v<const K&, std::string>)
            return " Key: " + std::string(key);
        else if constexpr (std::is_arithmetic_v<K>)
            return " Key: " + std::to_string(key);
        else
            return {};
    }
    static std::string MissingKeyMessage(const K& key) {
        if constexpr (std::is_convertible_v<const K&, std::string>)
            return "The given key '" + std::string(key) + "' was not present in the dictionary.";
        else if constexpr (std::is_arithmetic_v<K>)
            return "The given key '" + std::to_string(key) + "' was not present in the dictionary.";
        else
            return "The given key was not present in the dictionary.";
    }

    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
};

}  // namespace Velkor::CsvTools
