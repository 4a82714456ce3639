#pragma once
// The one field registry. Every component and every data record declares its settings here
// once: its full name, its fields in declaration order (name, kind, where the value lives) and
// how a default instance is made. The scene and prefab loader fills components from it, the CSV
// readers fill records from it, and the asset loader fills record assets from it.
//
// Registration is static and permanent (type information, not run state):
//
//     HARBOUR_RECORD(LevelElement) {
//         r.Field("level", &LevelElement::level);
//         r.Field("numberRequire", &LevelElement::numberRequire);
//     }
//
// Components use HARBOUR_COMPONENT(Type) the same way (see Component.h). A derived type lists
// its base first with r.Base<BaseType>(), so inherited fields come first, as declared.
//
// A field whose writes must go through the type's own code names a setter after the member:
//     r.Field("text", &Text::text_, &Text::SetText);
// Scene and prefab documents and Instantiate then fill a copy of the value and hand it to the
// setter, so what the setter does (a change counter, a clamp, a rebuilt index) happens for them
// too. Reads and copies out of an instance still read the member.
//
// Field kinds are deduced from the C++ type:
//   std::string, enums, bool, char, 8/16/32/64-bit integers, float, double  -> plain kinds
//   Vector2, Vector3                                                       -> vectors
//   std::vector<E>                                                         -> Array of E
//   Ref<SceneObject>, Ref<C> (C a component)                               -> references (Ref.h)
//   std::shared_ptr<A> (A an asset type)                                   -> Asset, filled by path
//   any other class                                                        -> Record (registered)
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/TypeName.h"

namespace engine {

class Component;
class SceneObject;

enum class FieldKind : std::uint8_t {
    String,
    Enum,
    Bool,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Vector2,
    Vector3,
    Record,        // a registered record type held by value
    Array,         // std::vector of an element type
    ObjectRef,     // Ref<SceneObject>
    ComponentRef,  // Ref<C> for a component type C
    Asset,         // std::shared_ptr<A> for an asset type A
};

const char* FieldKindName(FieldKind kind);

// The names of an enumeration, for readers that accept a name where a number may stand.
struct EnumInfo {
    std::string fullName;
    std::vector<std::pair<std::string, std::int64_t>> values;  // in declaration order
    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    const std::string* NameOf(std::int64_t value) const;
};

struct ArrayOps;

struct FieldType {
    FieldType() = default;
    FieldType(FieldKind k, std::type_index t) : kind(k), type(t) {}

    FieldKind kind = FieldKind::Int32;
    std::type_index type = typeid(void);  // the C++ type: the enum, record, component or asset type
    std::shared_ptr<const ArrayOps> array;  // Array only
    // Enum only: read and write the value whatever the enum's underlying size.
    std::int64_t (*readEnum)(const void*) = nullptr;
    void (*writeEnum)(void*, std::int64_t) = nullptr;
    // ObjectRef / ComponentRef only: read and write the referenced object (null when absent).
    Component* (*readComponent)(const void*) = nullptr;
    void (*writeComponent)(void*, Component*) = nullptr;
    SceneObject* (*readObject)(const void*) = nullptr;
    void (*writeObject)(void*, SceneObject*) = nullptr;
    // Asset only: read and write the held asset.
    std::shared_ptr<void> (*readAsset)(const void*) = nullptr;
    void (*writeAsset)(void*, std::shared_ptr<void>) = nullptr;
    // Components only: whether a component is of the referenced type.
    bool (*isComponentType)(Component*) = nullptr;

    // Plain values fill from one cell: text, enum, bool, char, integers and floats.
    bool IsPlain() const { return kind <= FieldKind::Double; }
    bool IsInteger() const { return kind >= FieldKind::Int8 && kind <= FieldKind::UInt64; }
    bool IsArrayOfPlain() const;
    const EnumInfo* Enum() const;             // registered names of an Enum kind, or null
    const struct RecordType* Record() const;  // the registered record of a Record kind, or null
    std::string Describe() const;             // "Int32", "Array<Record LevelElement>", ...
};

struct ArrayOps {
    FieldType element;
    std::size_t (*size)(const void* vector);
    void (*resize)(void* vector, std::size_t n);
    void* (*at)(void* vector, std::size_t i);
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(void*)> address;  // where the field lives inside an instance
    // With a setter: a copy of the instance's current value, for a reader to fill, and the call
    // that hands the filled copy to the setter. Both empty for a field written in place.
    std::function<std::shared_ptr<void>(void* instance)> scratch;
    std::function<void(void* instance, void* value)> assign;
    bool HasSetter() const { return static_cast<bool>(assign); }

    template <class V>
    V& Ref(void* instance) const {
        return *static_cast<V*>(address(instance));
    }
};

// A member operation without arguments that content can name (a screen button's "operation"),
// registered with the fields: r.Operation("NextLevel", &WinWindowController::NextLevel).
struct OperationInfo {
    std::string name;
    std::function<void(void*)> call;  // on the address that `fromComponent` gives
};

struct RecordType {
    std::string fullName;  // "Velkor::Sound::SoundElement"
    std::string name;      // "SoundElement"
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;          // declaration order, inherited first
    std::vector<OperationInfo> operations;  // own first, then inherited (own ones shadow)
    // A new default instance (records; components are made through addTo instead).
    std::function<std::shared_ptr<void>()> create;
    // Components only: adds a new component of this type to an object.
    std::function<Component*(SceneObject&)> addTo;
    // Casts a Component* of this type to the address that `address` expects.
    std::function<void*(Component*)> fromComponent;
    // Called on an instance once a document has set its fields (a record rebuilding an index
    // from the lists it stores, for instance). Optional.
    std::function<void(void*)> afterLoad;
    // Registered bases, in order, with the cast from this type's address to the base's.
    std::vector<std::pair<std::type_index, std::function<void*(void*)>>> bases;

    const FieldInfo* Find(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    bool IsComponent() const { return static_cast<bool>(addTo); }
};

class Fields {
  public:
    // By full name, or by simple name when it is unambiguous.
    static const RecordType* Find(std::string_view name);
    static const RecordType* Find(std::type_index type);
    template <class T>
    static const RecordType* Of() {
        return Find(std::type_index(typeid(T)));
    }
    static std::vector<const RecordType*> All();

    static const EnumInfo* FindEnum(std::type_index type);
    static const EnumInfo* FindEnum(std::string_view name);

    static void Add(RecordType type);
    static void AddEnum(std::type_index type, EnumInfo info);
};

// ---------------------------------------------------------------- deduction of field types

// The plain kinds with their C++ types, in one list: X(CppType, Kind) for each.
#define HARBOUR_PLAIN_KINDS(X) \
    X(std::string, String)     \
    X(bool, Bool)              \
    X(char, Char)              \
    X(std::int8_t, Int8)       \
    X(std::uint8_t, UInt8)     \
    X(std::int16_t, Int16)     \
    X(std::uint16_t, UInt16)   \
    X(std::int32_t, Int32)     \
    X(std::uint32_t, UInt32)   \
    X(std::int64_t, Int64)     \
    X(std::uint64_t, UInt64)   \
    X(float, Float)            \
    X(double, Double)          \
    X(Vector2, Vector2)        \
    X(Vector3, Vector3)

template <class T, class = void>
struct FieldTraits {
    // Any other class: a registered record, looked up when used.
    static FieldType Type() {
        static_assert(std::is_class_v<T>, "field type not supported by the registry");
        return {FieldKind::Record, typeid(T)};
    }
};

template <class T>
FieldType FieldTypeOf() {
    return FieldTraits<T>::Type();
}

#define HARBOUR_PLAIN_FIELD(CppType, Kind)                                     \
    template <>                                                                \
    struct FieldTraits<CppType> {                                              \
        static FieldType Type() { return {FieldKind::Kind, typeid(CppType)}; } \
    };
HARBOUR_PLAIN_KINDS(HARBOUR_PLAIN_FIELD)
#undef HARBOUR_PLAIN_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType Type() {
        FieldType t{FieldKind::Enum, typeid(E)};
        t.readEnum = [](const void* p) {
            return static_cast<std::int64_t>(*static_cast<const E*>(p));
        };
        t.writeEnum = [](void* p, std::int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
        return t;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType Type() {
        auto ops = std::make_shared<ArrayOps>();
        ops->element = FieldTypeOf<E>();
        ops->size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
        ops->resize = [](void* v, std::size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
        ops->at = [](void* v, std::size_t i) -> void* {
            return &(*static_cast<std::vector<E>*>(v))[i];
        };
        FieldType t{FieldKind::Array, typeid(std::vector<E>)};
        t.array = std::move(ops);
        return t;
    }
};
// std::vector<bool> has no addressable elements; use std::vector<char> or a wrapper instead.
template <>
struct FieldTraits<std::vector<bool>>;

template <class A>
struct FieldTraits<std::shared_ptr<A>> {
    static FieldType Type() {
        FieldType t{FieldKind::Asset, typeid(A)};
        t.readAsset = [](const void* p) {
            return std::static_pointer_cast<void>(*static_cast<const std::shared_ptr<A>*>(p));
        };
        t.writeAsset = [](void* p, std::shared_ptr<void> v) {
            *static_cast<std::shared_ptr<A>*>(p) = std::static_pointer_cast<A>(std::move(v));
        };
        return t;
    }
};

// ---------------------------------------------------------------- the C++ type of a kind

// Integer field types: the eight integer kinds (bool and char are kinds of their own).
template <class T>
inline constexpr bool kIntegerField =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

// From a kind back to its C++ type (HARBOUR_PLAIN_KINDS), for code that treats kinds alike
// through a template (the scene loader's and the CSV reader's number conversions, copying a
// field) instead of a switch of its own:
//     VisitKindType(t.kind, [&]<class T>(std::type_identity<T>) { ... });
// calls the visitor once with the kind's type and returns true. Kinds without one type of their
// own (Enum, Record, Array, the references, Asset) return false without a call.
template <class Visitor>
bool VisitKindType(FieldKind kind, Visitor&& visit) {
#define HARBOUR_VISIT_KIND(CppType, Kind)     \
    case FieldKind::Kind:                     \
        visit(std::type_identity<CppType>{}); \
        return true;
    switch (kind) {
        HARBOUR_PLAIN_KINDS(HARBOUR_VISIT_KIND)
        default:
            return false;
    }
#undef HARBOUR_VISIT_KIND
}

// ---------------------------------------------------------------- registration

template <class T>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordType& type) : type_(type) {}

    template <class M, class Owner>
    RecordBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "member of another type");
        type_.fields.push_back(
            FieldInfo{std::move(name), FieldTypeOf<M>(),
                      [member](void* p) -> void* { return &(static_cast<T*>(p)->*member); }});
        return *this;
    }

    // A field written through a setter (see the top of this file). The setter takes the value by
    // value, by const reference or by rvalue reference.
    template <class M, class Owner, class S, class Arg>
    RecordBuilder& Field(std::string name, M Owner::*member, void (S::*setter)(Arg)) {
        static_assert(std::is_base_of_v<S, T>, "setter of another type");
        static_assert(std::is_same_v<std::remove_cvref_t<Arg>, M>,
                      "a setter takes the field's own type");
        Field(std::move(name), member);
        FieldInfo& f = type_.fields.back();
        f.scratch = [member](void* p) -> std::shared_ptr<void> {
            return std::make_shared<M>(static_cast<T*>(p)->*member);
        };
        f.assign = [setter](void* p, void* value) {
            (static_cast<T*>(p)->*setter)(std::move(*static_cast<M*>(value)));
        };
        return *this;
    }

    // A no-argument member operation that content may call by name.
    template <class Owner>
    RecordBuilder& Operation(std::string name, void (Owner::*method)()) {
        static_assert(std::is_base_of_v<Owner, T>, "operation of another type");
        type_.operations.push_back(
            OperationInfo{std::move(name), [method](void* p) { (static_cast<T*>(p)->*method)(); }});
        return *this;
    }

    // A member function to call once a document has set this record's fields.
    RecordBuilder& AfterLoad(void (T::*method)()) {
        type_.afterLoad = [method](void* p) { (static_cast<T*>(p)->*method)(); };
        return *this;
    }

    // Inherit the fields of a registered base type; they come before this type's own fields.
    // The base may be registered in any file: bases are resolved when the type is first looked up.
    template <class B>
    RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "not a base");
        type_.bases.push_back(
            {typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        return *this;
    }

  private:
    RecordType& type_;
};

template <class T>
bool RegisterRecord(void (*describe)(RecordBuilder<T>&)) {
    RecordType type;
    type.fullName = std::string(FullTypeName<T>());
    type.name = std::string(SimpleTypeName<T>());
    type.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        type.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    RecordBuilder<T> builder(type);
    if (describe) describe(builder);
    Fields::Add(std::move(type));
    return true;
}

template <class E>
bool RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info;
    info.fullName = std::string(FullTypeName<E>());
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<std::int64_t>(v));
    Fields::AddEnum(typeid(E), std::move(info));
    return true;
}

#define HARBOUR_CONCAT_(a, b) a##b
#define HARBOUR_CONCAT(a, b) HARBOUR_CONCAT_(a, b)

// Declares the fields of a record type; the body that follows receives `r`.
#define HARBOUR_RECORD(Type)                                                                  \
    static void HARBOUR_CONCAT(harbour_fields_, __LINE__)(::engine::RecordBuilder<Type> & r); \
    [[maybe_unused]] static const bool HARBOUR_CONCAT(harbour_registered_, __LINE__) =        \
        ::engine::RegisterRecord<Type>(&HARBOUR_CONCAT(harbour_fields_, __LINE__));           \
    static void HARBOUR_CONCAT(harbour_fields_,                                               \
                               __LINE__)([[maybe_unused]] ::engine::RecordBuilder<Type> & r)

// Declares the names of an enumeration: HARBOUR_ENUM(SoundName, {"Coin", SoundName::Coin}, ...);
#define HARBOUR_ENUM(Type, ...)                                                  \
    [[maybe_unused]] static const bool HARBOUR_CONCAT(harbour_enum_, __LINE__) = \
        ::engine::RegisterEnum<Type>({__VA_ARGS__})

}  // namespace engine
