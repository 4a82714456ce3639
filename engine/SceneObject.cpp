/*
 * Makes, finds, switches, copies and destroys the objects of the current World, which owns them.
 * Destruction marks a hierarchy at once and queues its top object for the world to end later.
 * Activation runs down the hierarchy through RefreshActive; gaining a component or becoming active
 * moves a shared counter on, which lets a repeated failed search be skipped. Copying takes two
 * passes while component hooks are held: CloneShape builds the objects and components and records
 * which copy stands for which original, then CopyField fills in the registered fields, redirecting
 * references through that record.
 */
#include "engine/SceneObject.h"

#include <functional>
#include <unordered_map>

#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace engine {

FieldType FieldTraits<Ref<SceneObject>>::Type() {
    FieldType t{FieldKind::ObjectRef, typeid(SceneObject)};
    t.readObject = [](const void* p) -> SceneObject* {
        return static_cast<const Ref<SceneObject>*>(p)->Get();
    };
    t.writeObject = [](void* p, SceneObject* o) { static_cast<Ref<SceneObject>*>(p)->Reset(o); };
    return t;
}

// The transform keeps a reference to its owner, so an object must stay at one address; it lives
// behind a unique_ptr for its whole life.
SceneObject::SceneObject(std::string name, int scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name) {
    World& w = World::Get();
    // Handle 0 means no scene is being built, and the active scene is used.
    int scene = w.buildingScene ? w.buildingScene : w.activeScene;
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject& o = *owned;
    w.AddObject(std::move(owned));
    return o;
}

// A second call on the object, or a call on a descendant of one already marked, does nothing. The
// marks take effect at once, so searches skip the whole hierarchy while its memory is still valid.
void SceneObject::Destroy(SceneObject& object) {
    World& w = World::Get();
    if (object.destroying_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroying_ = true;
        for (auto& c : o.components_) c->destroying_ = true;
        for (auto* child : o.transform_.Children()) mark(child->Owner());
    };
    mark(object);
    // Only the top object is queued; its descendants carry the mark but no entry of their own from
    // this call.
    w.destroyObjects.push_back(&object);
}

void SceneObject::Destroy(Component& component) {
    World& w = World::Get();
    if (component.destroying_) return;
    component.destroying_ = true;
    w.destroyComponents.push_back(&component);
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    World& w = World::Get();
    // Starts from the root because a child shares its parent's scene; moving only the given object
    // would split the hierarchy.
    object.transform_.Root().Owner().SetSceneRecursive(w.persistentScene);
}

void SceneObject::SetSceneRecursive(int scene) {
    scene_ = scene;
    for (auto* child : transform_.Children()) child->Owner().SetSceneRecursive(scene);
}

SceneObject* SceneObject::Find(std::string_view name) {
    for (auto& o : World::Get().objects)
        if (!o->destroying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

namespace {
// Starts at 1 and only grows, so 0 stays free to mean "no miss yet". A search that fails at epoch
// 7 stores 7 and is skipped until the counter reaches 8.
std::uint64_t searchEpoch = 1;
}  // namespace

std::uint64_t SceneObject::SearchEpoch() {
    return searchEpoch;
}

// Returns a separate list, so objects created during a walk do not disturb it. Objects marked for
// destruction are still included, and callers filter them; without a world the list is empty.
std::vector<SceneObject*> SceneObject::AllObjects() {
    std::vector<SceneObject*> out;
    World* w = World::Current();
    if (!w) return out;
    out.reserve(w->objects.size());
    for (auto& o : w->objects)
        if (!o->dead_) out.push_back(o.get());
    return out;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the object's own flag changes: the result stays false and
    // RefreshActive returns early.
    RefreshActive(transform_.Parent() ? transform_.Parent()->Owner().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so when it is unchanged the whole
    // subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) ++searchEpoch;
    // Every component learns the new state before the first hook runs, so a hook that looks at a
    // sibling sees it up to date.
    for (auto& c : components_) c->ownerActive_ = now;
    World& w = World::Get();
    // Snapshot: a hook may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (auto* c : comps) {
        if (now)
            w.ActivateComponent(*c);
        else
            w.DeactivateComponent(*c);
    }
    // Copied after the hooks, so children they added are included, and reparenting during the walk
    // cannot invalidate the loop.
    std::vector<Transform*> kids = transform_.Children();
    // Passes the member, not `now`, because a hook may have switched this object again in the
    // meantime.
    for (auto* k : kids) k->Owner().RefreshActive(activeInHierarchy_);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const RecordType* t = Fields::Find(typeName);
    if (!t || !t->IsComponent()) return nullptr;
    return t->addTo(*this);
}

Scene& SceneObject::GetScene() const {
    Scene* s = World::Get().FindScene(scene_);
    if (!s) throw InvalidOperationException("object '" + name_ + "' belongs to no loaded scene");
    return *s;
}

bool SceneObject::SurvivesSceneLoads() const {
    World* w = World::Current();
    return w && scene_ == w->persistentScene;
}

namespace detail {
// Fills in the owner, flags and order before ActivateComponent, since hooks may rely on them.
// Ownership moves to the object, while the world's lists hold plain pointers.
Component* AddComponentErased(SceneObject& owner, std::unique_ptr<Component> component, bool update,
                              bool lateUpdate) {
    World& w = World::Get();
    Component* c = component.get();
    c->owner_ = &owner;
    c->ownerActive_ = owner.activeInHierarchy_;
    c->order_ = w.nextOrder++;
    c->wantsUpdate_ = update;
    c->wantsLateUpdate_ = lateUpdate;
    // Added to an object that is being destroyed: it goes with the object, without hooks.
    c->destroying_ = owner.destroying_;
    owner.components_.push_back(std::move(component));
    ++searchEpoch;
    if (update) {
        // The index is the slot the next line fills: with 4 entries in the list, the component
        // gets 4.
        c->updateIndex_ = static_cast<std::int32_t>(w.updateList.size());
        w.updateList.push_back(c);
    }
    if (lateUpdate) {
        c->lateIndex_ = static_cast<std::int32_t>(w.lateUpdateList.size());
        w.lateUpdateList.push_back(c);
    }
    w.startQueue.push_back(c);
    w.ActivateComponent(*c);
    return c;
}
}  // namespace detail

// ---------------------------------------------------------------- copying

namespace {

// Leads from each original to its copy; an original without an entry was not copied.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

void CopyValue(const FieldType& t, const void* src, void* dst, const CloneMap& map);

// Copies one registered field from instance to instance: in place, or through the setter.
void CopyField(const FieldInfo& f, const void* src, void* dst, const CloneMap& map) {
    void* from = f.address(const_cast<void*>(src));
    if (!f.HasSetter()) return CopyValue(f.type, from, f.address(dst), map);
    // A setter needs a complete value, so the copy is built in a temporary and handed over in one
    // call.
    std::shared_ptr<void> value = f.scratch(dst);
    CopyValue(f.type, from, value.get(), map);
    f.assign(dst, value.get());
}

void CopyValue(const FieldType& t, const void* src, void* dst, const CloneMap& map) {
    switch (t.kind) {
        case FieldKind::String:
            *static_cast<std::string*>(dst) = *static_cast<const std::string*>(src);
            break;
        case FieldKind::Enum:
            t.writeEnum(dst, t.readEnum(src));
            break;
        case FieldKind::Record: {
            if (const RecordType* r = t.Record())
                for (auto& f : r->fields) CopyField(f, src, dst, map);
            break;
        }
        case FieldKind::Array: {
            std::size_t n = t.array->size(src);
            // Sized first so that every destination slot exists; a destination of 5 elements
            // copying from 3 ends with 3.
            t.array->resize(dst, n);
            for (std::size_t i = 0; i < n; ++i)
                CopyValue(t.array->element, t.array->at(const_cast<void*>(src), i),
                          t.array->at(dst, i), map);
            break;
        }
        case FieldKind::ObjectRef: {
            SceneObject* o = t.readObject(src);
            // A reference into the copied hierarchy moves to the matching copy; one to an outside
            // object, or a null one, is kept as it is.
            auto it = map.objects.find(o);
            t.writeObject(dst, it != map.objects.end() ? it->second : o);
            break;
        }
        case FieldKind::ComponentRef: {
            Component* c = t.readComponent(src);
            // As with objects; a reference to a component that CloneShape skipped also keeps
            // pointing at the original.
            auto it = map.components.find(c);
            t.writeComponent(dst, it != map.components.end() ? it->second : c);
            break;
        }
        case FieldKind::Asset:
            t.writeAsset(dst, t.readAsset(src));
            break;
        default:
            VisitKindType(t.kind, [&]<class T>(std::type_identity<T>) {
                *static_cast<T*>(dst) = *static_cast<const T*>(src);
            });
            break;
    }
}

// Recurses parent first, so each copy has its parent before its own children are made. Field
// values wait for the second pass.
SceneObject& CloneShape(const SceneObject& src, Transform* parent, CloneMap& map) {
    SceneObject& copy = SceneObject::Create(src.Name());
    copy.SetTag(src.Tag());
    copy.SetLayer(src.Layer());
    // Set while the copy has no components, so those added below start with the matching active
    // state.
    copy.SetActive(src.ActiveSelf());
    if (parent) copy.GetTransform().SetParent(parent, false);
    copy.GetTransform().SetLocalPosition(src.GetTransform().LocalPosition());
    copy.GetTransform().SetLocalRotation(src.GetTransform().LocalRotation());
    Vector3 e = src.GetTransform().LocalEulerAngles();
    // SetLocalRotation drops stored angles, so they are put back afterwards, but only if they
    // still describe the same rotation; otherwise the quaternion stands alone.
    if (Quaternion::Angle(Quaternion::Euler(e), src.GetTransform().LocalRotation()) < 1e-3f)
        copy.GetTransform().SetLocalEulerAngles(e);
    copy.GetTransform().SetLocalScale(src.GetTransform().LocalScale());
    map.objects[&src] = &copy;
    for (auto& c : src.Components()) {
        if (c->IsDestroying()) continue;
        const Component& component = *c;
        // Looks up the runtime type, so a derived component is copied as itself.
        const RecordType* t = Fields::Find(std::type_index(typeid(component)));
        if (!t || !t->addTo) {
            Logger::Warning("Instantiate: component " + DemangledName(typeid(component)) + " of '" +
                            src.Name() + "' is not registered and is not copied");
            continue;
        }
        Component* made = t->addTo(copy);
        made->SetEnabled(c->Enabled());
        map.components[c.get()] = made;
    }
    for (auto* child : src.GetTransform().Children())
        CloneShape(child->Owner(), &copy.GetTransform(), map);
    return copy;
}

}  // namespace

// Fields are copied only once the whole shape exists, because a component on the root may refer to
// one on a child made later.
SceneObject& SceneObject::Instantiate(const SceneObject& original, Transform* parent) {
    World& w = World::Get();
    CloneMap map;
    const std::size_t hooksBefore = w.HoldHooks();
    SceneObject* root = nullptr;
    try {
        root = &CloneShape(original, nullptr, map);
        if (parent) root->GetTransform().SetParent(parent, false);
        for (auto& [src, dst] : map.components) {
            // Needs no null check: CloneShape enters only components whose type it found. The map
            // has no fixed order, so a setter must not count on other copied components being
            // filled in already.
            const RecordType* t = Fields::Find(std::type_index(typeid(*src)));
            for (auto& f : t->fields)
                CopyField(f, t->fromComponent(const_cast<Component*>(src)), t->fromComponent(dst),
                          map);
        }
    } catch (...) {
        for (auto& [src, made] : map.objects) w.DestroyNow(*made);  // nothing half-copied stays
        w.ReleaseHooksAfterFailure(hooksBefore);
        throw;
    }
    w.ReleaseHooks();
    return *root;
}

SceneObject& SceneObject::Instantiate(const SceneObject& original, Vector3 position,
                                      Quaternion rotation, Transform* parent) {
    // Placed before its hooks run, so OnCreate sees the final position.
    World& w = World::Get();
    // An outer hold around the one the inner call takes and releases, so the hooks stay pending
    // until the copy is placed.
    const std::size_t hooksBefore = w.HoldHooks();
    SceneObject* copy = nullptr;
    try {
        copy = &Instantiate(original, parent);
    } catch (...) {
        // The inner call has already destroyed its partial copy, so only this hold is left to
        // undo.
        w.ReleaseHooksAfterFailure(hooksBefore);
        throw;
    }
    // World coordinates, so this must follow parenting: under an unrotated, unscaled root parent
    // at (10,0,0), position (12,0,0) becomes local (2,0,0).
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    w.ReleaseHooks();
    return *copy;
}

}  // namespace engine
