/*
 * Keeps the process-wide registry of record and enum descriptions and answers lookups by C++ type
 * or by name. Registration stores a record as declared; the first lookup that reaches it merges in
 * the fields and operations of its bases through Resolve. The registry owns its entries and never
 * removes them, so the pointers it hands out stay valid as long as it lives. One mutex guards each
 * registration and lookup, and the FieldType helpers for enums and records go back through those
 * same locked lookups.
 */
#include "engine/Fields.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    std::mutex mutex;
    // Owns the records; both name maps only borrow pointers to them.
    std::unordered_map<std::type_index, std::unique_ptr<RecordType>> byType;
    std::map<std::string, RecordType*, std::less<>> byFullName;
    std::multimap<std::string, RecordType*, std::less<>> bySimpleName;
    std::unordered_map<std::type_index, bool> resolved;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums;
    std::map<std::string, EnumInfo*, std::less<>> enumsByName;
};
Registry& Reg() {
    // Built on first use, because registrations run from static initialisers in other files, whose
    // order across files is unspecified.
    static Registry r;
    return r;
}

// Puts the fields of every base before the type's own fields (once).
void Resolve(Registry& r, RecordType& t) {
    if (r.resolved[t.type]) return;
    // Marked before the bases are visited, so a record is merged only once. A base not registered
    // by now is skipped for good, so bases must be registered before the first lookup.
    r.resolved[t.type] = true;
    std::vector<FieldInfo> inherited;
    for (auto& [baseType, upcast] : t.bases) {
        auto it = r.byType.find(baseType);
        if (it == r.byType.end()) continue;
        // Completes the base first: if C derives from B and B from A, B already holds A's fields
        // and C ends up with A, B, C. It recurses directly because the caller already holds the
        // mutex, which cannot be locked twice.
        Resolve(r, *it->second);
        for (auto& f : it->second->fields) {
            auto inner = f.address;
            auto cast = upcast;
            FieldInfo copy{
                f.name, f.type, [inner, cast](void* p) { return inner(cast(p)); }, {}, {}};
            // Wrapped only when present, since a lambda around an empty function would make
            // HasSetter() true for a field written in place.
            if (f.HasSetter()) {
                copy.scratch = [scratch = f.scratch, cast](void* p) { return scratch(cast(p)); };
                copy.assign = [assign = f.assign, cast](void* p, void* v) { assign(cast(p), v); };
            }
            inherited.push_back(std::move(copy));
        }
        for (auto& op : it->second->operations) {
            auto call = op.call;
            auto cast = upcast;
            // Appended after the type's own operations, so FindOperation, which takes the first
            // match, prefers the type's own.
            t.operations.push_back({op.name, [call, cast](void* p) { call(cast(p)); }});
        }
    }
    if (!inherited.empty()) t.fields.insert(t.fields.begin(), inherited.begin(), inherited.end());
}
}  // namespace

const char* FieldKindName(FieldKind kind) {
    // Indexed by the enum's value, so the order must match FieldKind exactly.
    static const char* names[] = {
        "String",  "Enum",    "Bool",   "Char",  "Int8",      "UInt8",        "Int16",
        "UInt16",  "Int32",   "UInt32", "Int64", "UInt64",    "Float",        "Double",
        "Vector2", "Vector3", "Record", "Array", "ObjectRef", "ComponentRef", "Asset"};
    return names[static_cast<int>(kind)];
}

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view n) const {
    for (auto& [name, value] : values)
        if (name == n) return value;
    return std::nullopt;
}

// When several names share a value, the first declared one is returned; the pointer refers into
// `values`.
const std::string* EnumInfo::NameOf(std::int64_t v) const {
    for (auto& [name, value] : values)
        if (value == v) return &name;
    return nullptr;
}

bool FieldType::IsArrayOfPlain() const {
    return kind == FieldKind::Array && array && array->element.IsPlain();
}

const EnumInfo* FieldType::Enum() const {
    return kind == FieldKind::Enum ? Fields::FindEnum(type) : nullptr;
}

const RecordType* FieldType::Record() const {
    return kind == FieldKind::Record ? Fields::Find(type) : nullptr;
}

std::string FieldType::Describe() const {
    switch (kind) {
        case FieldKind::Array:
            return "Array<" + (array ? array->element.Describe() : std::string("?")) + ">";
        case FieldKind::Record:
        case FieldKind::ComponentRef:
        case FieldKind::Asset:
        case FieldKind::Enum:
            return std::string(FieldKindName(kind)) + " " + SimpleName(DemangledName(type.name()));
        default:
            return FieldKindName(kind);
    }
}

const FieldInfo* RecordType::Find(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void Fields::Add(RecordType type) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto owned = std::make_unique<RecordType>(std::move(type));
    RecordType* raw = owned.get();
    auto key = raw->type;
    // This check must precede the name maps: returning frees the new record, and an entry made
    // earlier would dangle.
    if (auto old = r.byType.find(key); old != r.byType.end()) {
        // Registered twice (the same header-declared record in two files): keep the first.
        return;
    }
    r.byFullName[raw->fullName] = raw;
    r.bySimpleName.emplace(raw->name, raw);
    r.byType.emplace(key, std::move(owned));
}

const RecordType* Fields::Find(std::string_view name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    RecordType* found = nullptr;
    if (auto it = r.byFullName.find(name); it != r.byFullName.end()) {
        found = it->second;
    } else {
        auto [lo, hi] = r.bySimpleName.equal_range(name);
        // A simple name shared by two records yields null. The empty range is ruled out before
        // std::next may step from `lo`.
        if (lo != hi && std::next(lo) == hi) found = lo->second;
    }
    if (found) Resolve(r, *found);
    return found;
}

const RecordType* Fields::Find(std::type_index type) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    if (it == r.byType.end()) return nullptr;
    Resolve(r, *it->second);
    return it->second.get();
}

const OperationInfo* RecordType::FindOperation(std::string_view operationName) const {
    for (auto& op : operations)
        if (op.name == operationName) return &op;
    return nullptr;
}

std::vector<const RecordType*> Fields::All() {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<const RecordType*> all;
    // Walks the full-name map, so the result is sorted by full name.
    for (auto& [name, t] : r.byFullName) {
        Resolve(r, *t);
        all.push_back(t);
    }
    return all;
}

void Fields::AddEnum(std::type_index type, EnumInfo info) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    if (r.enums.count(type)) return;
    auto owned = std::make_unique<EnumInfo>(std::move(info));
    r.enumsByName[owned->fullName] = owned.get();
    r.enums.emplace(type, std::move(owned));
}

const EnumInfo* Fields::FindEnum(std::type_index type) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.enums.find(type);
    return it == r.enums.end() ? nullptr : it->second.get();
}

const EnumInfo* Fields::FindEnum(std::string_view name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.enumsByName.find(name);
    return it == r.enumsByName.end() ? nullptr : it->second;
}

}  // namespace engine
