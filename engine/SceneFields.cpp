// A document's JSON values into registered fields: one conversion per field kind, with the
// document, object and field named in every failure ("Scenes/Level1: object 3 'Boat'
// BoatMovement.movementSpeed: expected a number, got "fast"").
//
// Numbers convert only when they fit: a whole number within the integer type's range (2.0 is
// whole, 2.5 is not), a float within float's range. References are {"ref": id} within the same
// document, with an optional "path" to a child; assets are paths, and a missing asset is a
// warning that leaves the field empty.
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/Logger.h"
#include "engine/SceneDocument.h"
#include "engine/SceneObject.h"

namespace engine {

namespace detail {

// Callers rely on this never returning: ReadVector3 ends in a Fail with no return after it, and
// the Enum case of SetValue would otherwise run on into Bool.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatException(where + ": " + what);
}

}  // namespace detail

using namespace detail;  // the shared parts of SceneDocument.h

namespace {

template <class T>
std::string RangeText() {
    // to_string promotes the 8-bit types to int, so the range of a signed byte reads "-128 to 127"
    // and not as two characters.
    return std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

// A number that fits a float (infinities and NaN are not numbers in JSON, and a double beyond the
// float range does not convert).
float ToFloat(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number, got " + j.dump());
    double d = j.get<double>();
    // The check comes before the cast because converting a double outside float's range is
    // undefined. Written as a negated <=, it also refuses NaN, for which every ordered comparison
    // is false.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        Fail(where, j.dump() + " is beyond the range of a float");
    return static_cast<float>(d);
}

}  // namespace

Vector3 detail::ReadVector3(const Json& j, const std::string& where) {
    // A list of the wrong length or with a non-number in it falls through to the last Fail, which
    // quotes the whole value; a number too large for a float fails in ToFloat, which names the
    // part.
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        return {ToFloat(j[0], where + ".x"), ToFloat(j[1], where + ".y"),
                ToFloat(j[2], where + ".z")};
    // Other keys are ignored, so {"y": 2} gives (0, 2, 0) and {} the zero vector. A part that is
    // present but null still fails, as it is not a number.
    if (j.is_object()) {
        Vector3 v;
        const char* names[] = {"x", "y", "z"};
        float* parts[] = {&v.x, &v.y, &v.z};
        for (int i = 0; i < 3; ++i)
            *parts[i] = j.contains(names[i]) ? ToFloat(j[names[i]], where + "." + names[i]) : 0.0f;
        return v;
    }
    Fail(where, "expected [x, y, z], got " + j.dump());
}

SceneObject* detail::FindByPath(SceneObject& from, std::string_view path) {
    SceneObject* at = &from;
    std::size_t start = 0;
    // "Deck/Flag" is cut at 4 into "Deck", then from 5 into "Flag"; start becomes 10, past the
    // size of 9, and the loop ends. An empty path returns `from` itself, and a trailing slash
    // changes nothing.
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        SceneObject* next = nullptr;
        // Among children of the same name the first wins, and the search never goes back: if the
        // first "Deck" has no "Flag", a second "Deck" is not tried.
        for (auto* c : at->GetTransform().Children())
            if (c->Owner().Name() == part) {
                next = &c->Owner();
                break;
            }
        if (!next) return nullptr;
        at = next;
        start = end + 1;
    }
    return at;
}

namespace {

SceneObject* ResolveObject(const Json& j, const Document& doc, const std::string& where) {
    if (j.is_null()) return nullptr;
    // contains must be tested before the index, since operator[] on a const Json requires the key
    // to exist. Unlike an integer field, an id written as 2.0 is refused.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer())
        Fail(where, "expected {\"ref\": id} or null, got " + j.dump());
    // The loader fills ids before any field is set, so a reference may point to an entry further
    // down. Ids inside a nested prefab belong to that prefab's own Document; from outside, its
    // children are reached through the instance's id and a "path".
    auto it = doc.ids.find(j["ref"].get<std::int64_t>());
    if (it == doc.ids.end())
        Fail(where, "no object with id " + j["ref"].dump() + " in this document");
    SceneObject* o = it->second;
    if (j.contains("path")) {
        std::string path = Member<std::string>(j, "path", where, "a child path");
        o = FindByPath(*o, path);
        if (!o) Fail(where, "object " + j["ref"].dump() + " has no child at '" + path + "'");
    }
    return o;
}

// T must be the field's exact type, as the cast from void* is unchecked. The field is written only
// once the conversion has succeeded, so a refused value leaves it as it was.
template <class T>
void WriteInt(void* addr, const Json& j, const std::string& where) {
    T value;
    if (!ToWhole(j, value))
        Fail(where, "expected a whole number from " + RangeText<T>() + ", got " + j.dump());
    *static_cast<T*>(addr) = value;
}

// Declared ahead because the two call each other: SetField converts through SetValue, which comes
// back to SetField for the members of a record.
void SetValue(const FieldType& t, void* addr, const Json& j, const Document& doc,
              const std::string& where);

// Sets one registered field of an instance: in place, or through the field's setter.
void SetField(const FieldInfo& f, void* instance, const Json& j, const Document& doc,
              const std::string& where) {
    if (!f.HasSetter()) return SetValue(f.type, f.address(instance), j, doc, where);
    // The value is converted in separate storage, which the pointer keeps alive until assign has
    // run. If the conversion throws, the setter is not called.
    std::shared_ptr<void> value = f.scratch(instance);
    SetValue(f.type, value.get(), j, doc, where);
    f.assign(instance, value.get());
}

// `addr` must point to a live object of the type that t.kind stands for. Nothing is rolled back on
// failure: members or elements already set keep their new values, and the loader's clean-up
// removes the objects.
void SetValue(const FieldType& t, void* addr, const Json& j, const Document& doc,
              const std::string& where) {
    switch (t.kind) {
        case FieldKind::String:
            if (!j.is_string()) Fail(where, "expected text, got " + j.dump());
            *static_cast<std::string*>(addr) = j.get<std::string>();
            return;
        case FieldKind::Enum: {
            // A number is passed on without being looked up among the enum's names; it only has to
            // be whole, so 2.0 is taken as 2 and 2.5 fails.
            if (j.is_number()) {
                std::int64_t value;
                if (!ToWhole(j, value))
                    Fail(where, "expected one of the enum's values, got " + j.dump());
                t.writeEnum(addr, value);
                return;
            }
            const EnumInfo* info = t.Enum();
            if (j.is_string() && info) {
                if (auto v = info->ValueOf(j.get<std::string>())) {
                    t.writeEnum(addr, *v);
                    return;
                }
            }
            // Reached by an unknown name, a value of another JSON type, or text for an enum with
            // no registered names; the last has nothing to list, so the message asks for numbers.
            std::string names;
            if (info)
                for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
            Fail(where, "expected one of " +
                            (names.empty() ? std::string("the enum's numbers") : names) + ", got " +
                            j.dump());
        }
        case FieldKind::Bool:
            // The integer test comes first, so 1.0 is refused although it equals 1.
            if (j.is_boolean())
                *static_cast<bool*>(addr) = j.get<bool>();
            else if (j.is_number_integer() && (j == 0 || j == 1))
                *static_cast<bool*>(addr) = j == 1;
            else
                Fail(where, "expected true or false (or 0 or 1), got " + j.dump());
            return;
        case FieldKind::Char:
            // The size is counted in bytes: a character that UTF-8 encodes in two or more is
            // refused, as is an empty string.
            if (!j.is_string() || j.get<std::string>().size() != 1)
                Fail(where, "expected one character, got " + j.dump());
            *static_cast<char*>(addr) = j.get<std::string>()[0];
            return;
        case FieldKind::Int8:
        case FieldKind::UInt8:
        case FieldKind::Int16:
        case FieldKind::UInt16:
        case FieldKind::Int32:
        case FieldKind::UInt32:
        case FieldKind::Int64:
        case FieldKind::UInt64:
            // Turns the runtime kind into a compile-time T. The if constexpr keeps WriteInt from
            // being instantiated for a T that is not an integer field. For UInt8, 255 is stored,
            // while 256 and -1 fail.
            VisitKindType(t.kind, [&]<class T>(std::type_identity<T>) {
                if constexpr (kIntegerField<T>) WriteInt<T>(addr, j, where);
            });
            return;
        case FieldKind::Float:
            *static_cast<float*>(addr) = ToFloat(j, where);
            return;
        case FieldKind::Double:
            if (!j.is_number()) Fail(where, "expected a number, got " + j.dump());
            *static_cast<double*>(addr) = j.get<double>();
            return;
        case FieldKind::Vector2:
            // Only the list form is accepted here; Vector3 also takes an object.
            if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
                *static_cast<Vector2*>(addr) = {ToFloat(j[0], where + ".x"),
                                                ToFloat(j[1], where + ".y")};
            else
                Fail(where, "expected [x, y], got " + j.dump());
            return;
        case FieldKind::Vector3:
            *static_cast<Vector3*>(addr) = ReadVector3(j, where);
            return;
        case FieldKind::Record: {
            const RecordType* r = t.Record();
            if (!r) Fail(where, t.Describe() + " is not a registered record");
            if (!j.is_object())
                Fail(where, "expected an object for " + r->name + ", got " + j.dump());
            // Members the document leaves out are not touched. An unknown key is a failure here,
            // whereas ApplyFields only warns about one at the top level of a component.
            for (auto& [key, value] : j.items()) {
                const FieldInfo* f = r->Find(key);
                if (!f) Fail(where, r->name + " has no field '" + key + "'");
                SetField(*f, addr, value, doc, where + "." + key);
            }
            // Runs once the record's own members are set, so inner records finish before the one
            // that holds them. For a field with a setter, `addr` is the scratch value, and this
            // happens before assign.
            if (r->afterLoad) r->afterLoad(addr);
            return;
        }
        case FieldKind::Array: {
            if (!j.is_array()) Fail(where, "expected a list, got " + j.dump());
            // Sizing comes first so that at() has an element to give for each index. The list sets
            // the length: [] leaves the array empty.
            t.array->resize(addr, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                SetValue(t.array->element, t.array->at(addr, i), j[i], doc,
                         where + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::ObjectRef:
            t.writeObject(addr, ResolveObject(j, doc, where));
            return;
        case FieldKind::ComponentRef: {
            SceneObject* o = ResolveObject(j, doc, where);
            if (!o) {
                t.writeComponent(addr, nullptr);
                return;
            }
            Component* found = nullptr;
            // The reference names only an object; the field's type picks the component, and the
            // first match is taken if the object has several.
            for (auto& c : o->Components())
                if (t.isComponentType(c.get())) {
                    found = c.get();
                    break;
                }
            if (!found)
                Fail(where, "object '" + o->Name() + "' has no " +
                                SimpleName(DemangledName(t.type.name())));
            t.writeComponent(addr, found);
            return;
        }
        case FieldKind::Asset: {
            if (j.is_null()) {
                t.writeAsset(addr, nullptr);
                return;
            }
            if (!j.is_string()) Fail(where, "expected an asset path, got " + j.dump());
            // Only a failed load is tolerated, and the null is still written, replacing whatever
            // the field held. A value that is neither text nor null has already failed.
            auto asset = Assets::Load(t.type, j.get<std::string>());
            if (!asset) Logger::Warning(where + ": asset '" + j.get<std::string>() + "' not found");
            t.writeAsset(addr, asset);
            return;
        }
    }
}

}  // namespace

void detail::ApplyFields(Component& c, const Json& fields, const Document& doc,
                         const std::string& where) {
    if (!fields.is_object()) Fail(where, "\"fields\" must be an object");
    // typeid of the reference gives the component's actual class, not Component, so the lookup
    // finds the derived type's fields.
    const RecordType* t = Fields::Find(std::type_index(typeid(c)));
    if (!t) Fail(where, "component is not registered");
    // Field accessors work from the address of the registered type, which need not equal the
    // Component pointer when there are several bases.
    void* base = t->fromComponent(&c);
    for (auto& [key, value] : fields.items()) {
        const FieldInfo* f = t->Find(key);
        if (!f) {
            Logger::Warning(where + ": " + t->name + " has no field '" + key + "'; ignored");
            continue;
        }
        SetField(*f, base, value, doc, where + "." + key);
    }
    // Runs once per call, even for an empty "fields". A prefab component with its own fields and
    // an override gets it twice: when the nested document is built, then when the outer one
    // applies the override.
    if (t->afterLoad) t->afterLoad(base);
}

}  // namespace engine
