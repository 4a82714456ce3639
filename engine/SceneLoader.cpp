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
// How a JSON value becomes a field (pass 3) is SceneFields.cpp; SceneDocument.h is what the two
// share.
#include <tuple>
#include <vector>

#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace detail {
// Scenes built by code, keyed by scene name; BuildScene looks here before it tries a document.
std::map<std::string, SceneManager::Builder, std::less<>>& SceneBuilders();
}

using namespace detail;  // the shared parts of SceneDocument.h

namespace {

constexpr int kMaxLayer = 31;

// Matches the short or the full type name and returns the first hit. Children are not searched, so
// a prefab's overrides reach only the components on its root object.
Component* FindComponentNamed(SceneObject& o, std::string_view typeName) {
    for (auto& c : o.Components()) {
        const Component& component = *c;
        const RecordType* t = Fields::Find(std::type_index(typeid(component)));
        if (t && (t->name == typeName || t->fullName == typeName)) return c.get();
    }
    return nullptr;
}

// Declared ahead because a document can hold prefabs, which are documents in turn:
// InstantiatePrefab and Instantiate call each other.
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

// Makes the prefab's objects and hands every one of them to `outer` for clean-up: a prefab may
// have several root objects (the screens' block has the frame and the home controller), and a
// document that fails later must remove them all, not only the first.
SceneObject& InstantiatePrefab(const std::string& path, const std::string& where, Document& outer) {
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
    outer.allMade.insert(outer.allMade.end(), inner.allMade.begin(), inner.allMade.end());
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
            o = &InstantiatePrefab(e["prefab"].get<std::string>(), where, doc);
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
    // The addresses of the parameters are good enough, as they are used only during this call.
    return InstantiateRoot(*this, parent, &position, &rotation);
}

HARBOUR_ASSET_DECODER(Prefab, {".json"}) {
    std::string text = file.ReadAll();
    // With exceptions turned off, bad input gives a discarded value. Good files are thus parsed
    // once, and only a faulty one is parsed twice. Just the syntax is checked here; the shape of
    // the document is checked when it is instantiated.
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

// Answers for documents only; a scene that has just a builder is not counted.
bool SceneDocumentExists(const std::string& name) {
    return Assets::Exists(typeid(Prefab), "Scenes/" + name);
}

// Fills the scene from a registered builder if there is one, else from its document. A builder
// wins over a document of the same name, and it runs without the hooks being held here.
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
        // No root is asked for, unlike in InstantiateRoot: a scene may have several top-level
        // objects, or none for an empty list.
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
