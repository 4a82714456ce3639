// Scene and prefab documents: JSON object trees filled through the field registry.
//
// A document is instantiated in four passes, with creation hooks held back until all of them
// are done (so OnCreate sees every setting and every reference in place):
//   1. objects and components are made (a prefab instance is a whole nested document);
//   2. parents are linked and local placements set (positions are relative to the parent);
//   3. fields are set, references resolved by id within the document;
//   4. active flags are applied.
// A document that cannot be read raises a FormatException naming the document, the object and
// the field; the objects made so far are removed again, so nothing half-built stays in the scene.
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace detail {
std::map<std::string, SceneManager::Builder, std::less<>>& SceneBuilders();
}

namespace {

struct Document {
    std::string source;
    std::unordered_map<std::int64_t, SceneObject*> ids;
    std::vector<SceneObject*> made;     // roots of entries, in document order
    std::vector<SceneObject*> allMade;  // every object made, for clean-up
    SceneObject* root = nullptr;
};

constexpr int kMaxLayer = 31;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatException(where + ": " + what);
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

template <class T>
std::string RangeText() {
    return std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

// A number that fits a float (infinities and NaN are not numbers in JSON, and a double beyond the
// float range does not convert).
float ToFloat(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number, got " + j.dump());
    double d = j.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        Fail(where, j.dump() + " is beyond the range of a float");
    return static_cast<float>(d);
}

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

Vector3 ReadVector3(const Json& j, const std::string& where) {
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        return {ToFloat(j[0], where + ".x"), ToFloat(j[1], where + ".y"),
                ToFloat(j[2], where + ".z")};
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

SceneObject* FindByPath(SceneObject& from, std::string_view path) {
    SceneObject* at = &from;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        SceneObject* next = nullptr;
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

SceneObject* ResolveObject(const Json& j, const Document& doc, const std::string& where) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer())
        Fail(where, "expected {\"ref\": id} or null, got " + j.dump());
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

template <class T>
void WriteInt(void* addr, const Json& j, const std::string& where) {
    T value;
    if (!ToWhole(j, value))
        Fail(where, "expected a whole number from " + RangeText<T>() + ", got " + j.dump());
    *static_cast<T*>(addr) = value;
}

void SetValue(const FieldType& t, void* addr, const Json& j, const Document& doc,
              const std::string& where);

// Sets one registered field of an instance: in place, or through the field's setter.
void SetField(const FieldInfo& f, void* instance, const Json& j, const Document& doc,
              const std::string& where) {
    if (!f.HasSetter()) return SetValue(f.type, f.address(instance), j, doc, where);
    std::shared_ptr<void> value = f.scratch(instance);
    SetValue(f.type, value.get(), j, doc, where);
    f.assign(instance, value.get());
}

void SetValue(const FieldType& t, void* addr, const Json& j, const Document& doc,
              const std::string& where) {
    switch (t.kind) {
        case FieldKind::String:
            if (!j.is_string()) Fail(where, "expected text, got " + j.dump());
            *static_cast<std::string*>(addr) = j.get<std::string>();
            return;
        case FieldKind::Enum: {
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
            std::string names;
            if (info)
                for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
            Fail(where, "expected one of " +
                            (names.empty() ? std::string("the enum's numbers") : names) + ", got " +
                            j.dump());
        }
        case FieldKind::Bool:
            if (j.is_boolean())
                *static_cast<bool*>(addr) = j.get<bool>();
            else if (j.is_number_integer() && (j == 0 || j == 1))
                *static_cast<bool*>(addr) = j == 1;
            else
                Fail(where, "expected true or false (or 0 or 1), got " + j.dump());
            return;
        case FieldKind::Char:
            if (!j.is_string() || j.get<std::string>().size() != 1)
                Fail(where, "expected one character, got " + j.dump());
            *static_cast<char*>(addr) = j.get<std::string>()[0];
            return;
        case FieldKind::Int8:
            WriteInt<std::int8_t>(addr, j, where);
            return;
        case FieldKind::UInt8:
            WriteInt<std::uint8_t>(addr, j, where);
            return;
        case FieldKind::Int16:
            WriteInt<std::int16_t>(addr, j, where);
            return;
        case FieldKind::UInt16:
            WriteInt<std::uint16_t>(addr, j, where);
            return;
        case FieldKind::Int32:
            WriteInt<std::int32_t>(addr, j, where);
            return;
        case FieldKind::UInt32:
            WriteInt<std::uint32_t>(addr, j, where);
            return;
        case FieldKind::Int64:
            WriteInt<std::int64_t>(addr, j, where);
            return;
        case FieldKind::UInt64:
            WriteInt<std::uint64_t>(addr, j, where);
            return;
        case FieldKind::Float:
            *static_cast<float*>(addr) = ToFloat(j, where);
            return;
        case FieldKind::Double:
            if (!j.is_number()) Fail(where, "expected a number, got " + j.dump());
            *static_cast<double*>(addr) = j.get<double>();
            return;
        case FieldKind::Vector2:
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
            for (auto& [key, value] : j.items()) {
                const FieldInfo* f = r->Find(key);
                if (!f) Fail(where, r->name + " has no field '" + key + "'");
                SetField(*f, addr, value, doc, where + "." + key);
            }
            if (r->afterLoad) r->afterLoad(addr);
            return;
        }
        case FieldKind::Array: {
            if (!j.is_array()) Fail(where, "expected a list, got " + j.dump());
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
            auto asset = Assets::Load(t.type, j.get<std::string>());
            if (!asset) Logger::Warning(where + ": asset '" + j.get<std::string>() + "' not found");
            t.writeAsset(addr, asset);
            return;
        }
    }
}

void ApplyFields(Component& c, const Json& fields, const Document& doc, const std::string& where) {
    if (!fields.is_object()) Fail(where, "\"fields\" must be an object");
    const RecordType* t = Fields::Find(std::type_index(typeid(c)));
    if (!t) Fail(where, "component is not registered");
    void* base = t->fromComponent(&c);
    for (auto& [key, value] : fields.items()) {
        const FieldInfo* f = t->Find(key);
        if (!f) {
            Logger::Warning(where + ": " + t->name + " has no field '" + key + "'; ignored");
            continue;
        }
        SetField(*f, base, value, doc, where + "." + key);
    }
    if (t->afterLoad) t->afterLoad(base);
}

Component* FindComponentNamed(SceneObject& o, std::string_view typeName) {
    for (auto& c : o.Components()) {
        const Component& component = *c;
        const RecordType* t = Fields::Find(std::type_index(typeid(component)));
        if (t && (t->name == typeName || t->fullName == typeName)) return c.get();
    }
    return nullptr;
}

void Instantiate(const Json& documentJson, const std::string& source, Document& doc);

// The prefabs being instantiated, outermost first: a prefab that includes itself, directly or
// through others, is refused with the chain instead of recursing until the stack runs out.
std::vector<std::string>& PrefabChain() {
    thread_local std::vector<std::string> chain;
    return chain;
}

struct ChainEntry {
    explicit ChainEntry(const std::string& path) { PrefabChain().push_back(path); }
    ~ChainEntry() { PrefabChain().pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

SceneObject& InstantiatePrefab(const std::string& path, const std::string& where) {
    auto prefab = Assets::Load<Prefab>(path);
    if (!prefab) Fail(where, "prefab '" + path + "' not found");
    for (const std::string& outer : PrefabChain()) {
        if (outer != prefab->Path()) continue;
        std::string chain;
        for (const std::string& p : PrefabChain()) chain += p + " -> ";
        Fail(where, "prefab '" + path + "' includes itself: " + chain + prefab->Path());
    }
    ChainEntry entry(prefab->Path());
    Document inner;
    try {
        Instantiate(prefab->Document(), prefab->Path(), inner);
    } catch (const FormatException& e) {
        // The instance's objects are not the caller's yet: remove them here.
        for (auto* o : inner.allMade) World::Get().DestroyNow(*o);
        Fail(where, e.what());
    } catch (...) {
        for (auto* o : inner.allMade) World::Get().DestroyNow(*o);
        throw;
    }
    if (!inner.root) Fail(where, "prefab '" + path + "' has no object");
    return *inner.root;
}

void Instantiate(const Json& json, const std::string& source, Document& doc) {
    doc.source = source;
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array())
        Fail(source, "a document is an object with an \"objects\" list");
    const Json& entries = json["objects"];
    struct Pending {
        SceneObject* object;
        const Json* entry;
        std::string where;
    };
    std::vector<Pending> pending;
    std::vector<std::tuple<Component*, const Json*, std::string>> fieldSets;

    // 1. Objects and components.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Json& e = entries[i];
        std::string where = source + ": object " + std::to_string(i);
        if (!e.is_object()) Fail(where, "expected an object");
        if (e.contains("name") && e["name"].is_string())
            where += " '" + e["name"].get<std::string>() + "'";
        SceneObject* o;
        if (e.contains("prefab")) {
            if (!e["prefab"].is_string()) Fail(where, "\"prefab\" must be an asset path");
            o = &InstantiatePrefab(e["prefab"].get<std::string>(), where);
            doc.allMade.push_back(o);
            if (e.contains("overrides")) {
                if (!e["overrides"].is_object()) Fail(where, "\"overrides\" must be an object");
                // "Type" is a component of the instance's root; "Child/Name/Type" one of an object
                // inside it, found by names as {"ref": id, "path": ...} finds it.
                for (auto& [key, fields] : e["overrides"].items()) {
                    const std::size_t slash = key.rfind('/');
                    const std::string typeName =
                        slash == std::string::npos ? key : key.substr(slash + 1);
                    SceneObject* inside =
                        slash == std::string::npos ? o : FindByPath(*o, key.substr(0, slash));
                    if (!inside)
                        Fail(where,
                             "the prefab has no object " + key.substr(0, slash) + " to override");
                    Component* c = FindComponentNamed(*inside, typeName);
                    if (!c) Fail(where, "the prefab has no component " + key + " to override");
                    fieldSets.emplace_back(c, &fields, where + " " + typeName);
                }
            }
        } else {
            o = &SceneObject::Create(e.contains("name")
                                         ? Member<std::string>(e, "name", where, "a name")
                                         : std::string("GameObject"));
            doc.allMade.push_back(o);
            if (e.contains("components")) {
                if (!e["components"].is_array()) Fail(where, "\"components\" must be a list");
                for (auto& cj : e["components"]) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                        Fail(where, "each component needs a \"type\"");
                    std::string type = cj["type"].get<std::string>();
                    const RecordType* t = Fields::Find(type);
                    if (!t || !t->IsComponent())
                        Fail(where, "unknown component type '" + type + "'");
                    Component* c = t->addTo(*o);
                    if (cj.contains("enabled"))
                        c->SetEnabled(
                            Member<bool>(cj, "enabled", where + " " + t->name, "true or false"));
                    if (cj.contains("fields"))
                        fieldSets.emplace_back(c, &cj["fields"], where + " " + t->name);
                }
            }
        }
        if (e.contains("name")) o->SetName(Member<std::string>(e, "name", where, "a name"));
        if (e.contains("tag")) o->SetTag(Member<std::string>(e, "tag", where, "a tag"));
        if (e.contains("layer")) {
            // Layers are the bits of a 32-bit mask.
            int layer;
            if (!ToWhole(e["layer"], layer) || layer < 0 || layer > kMaxLayer)
                Fail(where + ".layer", "expected a layer number from 0 to " +
                                           std::to_string(kMaxLayer) + ", got " +
                                           e["layer"].dump());
            o->SetLayer(layer);
        }
        if (e.contains("id")) {
            if (!e["id"].is_number_integer()) Fail(where, "\"id\" must be a whole number");
            if (!doc.ids.emplace(e["id"].get<std::int64_t>(), o).second)
                Fail(where, "id " + e["id"].dump() + " is used twice");
        }
        doc.made.push_back(o);
        pending.push_back({o, &e, where});
    }

    // 2. Parents, then local placement.
    for (auto& p : pending) {
        const Json& e = *p.entry;
        if (e.contains("parent") && !e["parent"].is_null()) {
            auto it = e["parent"].is_number_integer()
                          ? doc.ids.find(e["parent"].get<std::int64_t>())
                          : doc.ids.end();
            if (it == doc.ids.end())
                Fail(p.where, "parent " + e["parent"].dump() + " is not an id of this document");
            p.object->GetTransform().SetParent(&it->second->GetTransform(), false);
        } else if (!doc.root) {
            doc.root = p.object;
        }
        Transform& tr = p.object->GetTransform();
        if (e.contains("position"))
            tr.SetLocalPosition(ReadVector3(e["position"], p.where + ".position"));
        if (e.contains("rotation"))
            tr.SetLocalEulerAngles(ReadVector3(e["rotation"], p.where + ".rotation"));
        if (e.contains("scale")) tr.SetLocalScale(ReadVector3(e["scale"], p.where + ".scale"));
    }

    // 3. Settings and references.
    for (auto& [c, fields, where] : fieldSets) ApplyFields(*c, *fields, doc, where);

    // 4. Active flags.
    for (auto& p : pending)
        if (p.entry->contains("active"))
            p.object->SetActive(Member<bool>(*p.entry, "active", p.where, "true or false"));
}

SceneObject& InstantiateRoot(const Prefab& prefab, Transform* parent, const Vector3* position,
                             const Quaternion* rotation) {
    World& w = World::Get();
    const std::size_t hooksBefore = w.HoldHooks();
    Document doc;
    try {
        ChainEntry entry(prefab.Path());
        Instantiate(prefab.Document(), prefab.Path(), doc);
        if (!doc.root) Fail(prefab.Path(), "the prefab has no object");
        if (parent) doc.root->GetTransform().SetParent(parent, false);
        if (position) doc.root->GetTransform().SetPosition(*position);
        if (rotation) doc.root->GetTransform().SetRotation(*rotation);
    } catch (...) {
        for (auto* o : doc.allMade) w.DestroyNow(*o);
        // The objects made here are gone; they are removed at the end of the frame, with the
        // rest, so a frame loop walking its lists is not disturbed.
        w.ReleaseHooksAfterFailure(hooksBefore);
        throw;
    }
    w.ReleaseHooks();
    return *doc.root;
}

}  // namespace

SceneObject& Prefab::Instantiate(Transform* parent) const {
    return InstantiateRoot(*this, parent, nullptr, nullptr);
}

SceneObject& Prefab::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return InstantiateRoot(*this, parent, &position, &rotation);
}

HARBOUR_ASSET_DECODER(Prefab, {".json"}) {
    std::string text = file.ReadAll();
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions for the position and reason of the fault.
        try {
            Json again = Json::parse(text);
            (void)again;
        } catch (const Json::parse_error& e) {
            throw FormatException(file.file.string() + ": not valid JSON (" + e.what() + ")");
        }
    }
    return std::make_shared<Prefab>(file.path, std::move(doc));
}

namespace detail {

bool SceneDocumentExists(const std::string& name) {
    return Assets::Exists(typeid(Prefab), "Scenes/" + name);
}

void BuildScene(const std::string& name) {
    auto& builders = SceneBuilders();
    if (auto it = builders.find(name); it != builders.end()) {
        it->second();
        return;
    }
    auto doc = Assets::Load<Prefab>("Scenes/" + name);
    if (!doc) throw FormatException("Scenes/" + name + ": the scene document could not be read");
    World& w = World::Get();
    const std::size_t hooksBefore = w.HoldHooks();
    Document d;
    try {
        engine::Instantiate(doc->Document(), doc->Path(), d);
    } catch (...) {
        for (auto* o : d.allMade) w.DestroyNow(*o);
        w.ReleaseHooksAfterFailure(hooksBefore);
        throw;
    }
    w.ReleaseHooks();
}

}  // namespace detail
}  // namespace engine
