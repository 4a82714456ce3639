#pragma once
// What the two halves of the scene loader share: building a document's objects
// (SceneLoader.cpp) and converting its JSON values into registered fields (SceneFields.cpp).
// Internal to the engine.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Errors.h"
#include "engine/Json.h"
#include "engine/Math.h"

namespace engine {

class Component;
class SceneObject;

namespace detail {

// One document being instantiated: its objects by id, for references within it.
struct Document {
    std::string source;
    std::unordered_map<std::int64_t, SceneObject*> ids;
    std::vector<SceneObject*> made;     // roots of entries, in document order
    std::vector<SceneObject*> allMade;  // every object made, for clean-up
    SceneObject* root = nullptr;
};

// Raises the FormatException of a document: "<where>: <what>".
[[noreturn]] void Fail(const std::string& where, const std::string& what);

// A member of an entry read as T; a value of another JSON type is a format failure naming the key.
template <class T>
T Member(const Json& entry, const char* key, const std::string& where, const char* expected) {
    const Json& v = entry[key];
    try {
        return v.get<T>();
    } catch (const Json::exception&) {
        Fail(where + "." + key, std::string("expected ") + expected + ", got " + v.dump());
    }
}

// A JSON number as a T when it is whole and within T's range: integers compared exactly, and
// floating-point values (2.0, 1e3) only when they have no fraction.
template <class T>
bool ToWhole(const Json& j, T& out) {
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // T's range as exact doubles: [min, 2^digits), so 2^63 is refused for a 64-bit int.
        const double low = static_cast<double>(std::numeric_limits<T>::min());
        const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (!std::isfinite(d) || d != std::trunc(d) || d < low || d >= high) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

// [x, y, z] or {"x": .., "y": .., "z": ..} (missing parts are 0).
Vector3 ReadVector3(const Json& j, const std::string& where);

// The object at a path of child names below `from` ("Hull", "Deck/Flag"), or null.
SceneObject* FindByPath(SceneObject& from, std::string_view path);

// Sets a component's registered fields from a document's "fields" (or a prefab override);
// references resolve by id within `doc`. A field the type lacks is a warning, not a failure.
void ApplyFields(Component& c, const Json& fields, const Document& doc, const std::string& where);

}  // namespace detail
}  // namespace engine
