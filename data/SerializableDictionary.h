#pragma once
// SerializableDictionary<K, V>: a map that the engine's asset serializer can store. The serializer
// stores registered fields only, and a map is not one, so the entries travel in the two lists
// `keys` and `values`: OnBeforeSerialize fills them from the map (in insertion order) just before
// the object is written, OnAfterDeserialize rebuilds the map from them just after it is read.
//
// StringIntDictionary and StringStringDictionary are the registered concrete forms; the
// localisation catalogue keeps its texts in the latter.
#include <algorithm>
#include <string>
#include <vector>

#include "data/OrderedMap.h"

namespace Velkor::CsvTools {

template <class K, class V>
class SerializableDictionary : public OrderedMap<K, V> {
  public:
    std::vector<K> keys;
    std::vector<V> values;

    // Called just before the serializer writes the object.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(this->size());
        values.reserve(this->size());
        for (const auto& [key, value] : *this) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // Called just after the serializer has read the object. Only the pairs of the shorter list
    // are restored; a key that repeats takes the later value.
    void OnAfterDeserialize() {
        this->clear();
        const std::size_t n = std::min(keys.size(), values.size());
        for (std::size_t i = 0; i < n; ++i) (*this)[keys[i]] = values[i];
    }
};

class StringIntDictionary : public SerializableDictionary<std::string, int> {};

class StringStringDictionary : public SerializableDictionary<std::string, std::string> {};

}  // namespace Velkor::CsvTools
