/*
 * Registers small enum and record types through macros at file scope, then checks the descriptions
 * that engine::Fields gives for them. The tests look up a description by type, find a field in it
 * by name, and read or write a live object through that field's address. Writes made this way are
 * checked by casting the instance back to its real struct.
 */
#include "engine/Fields.h"

#include <gtest/gtest.h>

namespace {
// Green is 5 rather than 1, so a lookup that returned an entry's position instead of its value
// would fail.
enum class Colour { Red = 0, Green = 5 };
struct Inner {
    int a = 1;
};
struct Base {
    int baseValue = 7;
};
struct Sample : Base {
    std::string name = "x";
    Colour colour = Colour::Green;
    std::vector<float> weights;
    std::vector<Inner> inners;
    Inner inner;
};
}  // namespace

HARBOUR_ENUM(Colour, {"Red", Colour::Red}, {"Green", Colour::Green});
HARBOUR_RECORD(Inner) {
    r.Field("a", &Inner::a);
}
HARBOUR_RECORD(Sample) {
    // Base's own registration stands further down, yet baseValue must still be listed ahead of
    // Sample's fields.
    r.Base<Base>();
    r.Field("name", &Sample::name);
    r.Field("colour", &Sample::colour);
    r.Field("weights", &Sample::weights);
    r.Field("inners", &Sample::inners);
    r.Field("inner", &Sample::inner);
}
HARBOUR_RECORD(Base) {
    r.Field("baseValue", &Base::baseValue);
}

TEST(Fields, RecordsListFieldsInDeclarationOrderWithInheritedFirst) {
    const auto* t = engine::Fields::Of<Sample>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Sample");
    std::vector<std::string> names;
    for (auto& f : t->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"baseValue", "name", "colour", "weights", "inners",
                                               "inner"}));
    EXPECT_EQ(engine::Fields::Find(t->fullName), t);
}

TEST(Fields, KindsAreDeducedAndValuesReachable) {
    const auto* t = engine::Fields::Of<Sample>();
    auto inst = t->create();
    EXPECT_EQ(t->Find("baseValue")->Ref<int>(inst.get()), 7);
    t->Find("baseValue")->Ref<int>(inst.get()) = 9;
    EXPECT_EQ(static_cast<Sample*>(inst.get())->baseValue, 9);

    const auto& colour = t->Find("colour")->type;
    ASSERT_EQ(colour.kind, engine::FieldKind::Enum);
    ASSERT_NE(colour.Enum(), nullptr);
    EXPECT_EQ(colour.Enum()->ValueOf("Green"), 5);
    // Takes the address of the field, not of the object; 0 is the number behind Red, replacing the
    // default Green.
    colour.writeEnum(t->Find("colour")->address(inst.get()), 0);
    EXPECT_EQ(static_cast<Sample*>(inst.get())->colour, Colour::Red);

    const auto& weights = t->Find("weights")->type;
    EXPECT_TRUE(weights.IsArrayOfPlain());
    void* vec = t->Find("weights")->address(inst.get());
    // The vector starts empty, so it must grow to 2 before index 1 can be written. Resizing may
    // move the elements but not the vector itself, so vec stays valid.
    weights.array->resize(vec, 2);
    *static_cast<float*>(weights.array->at(vec, 1)) = 2.5f;
    EXPECT_EQ(static_cast<Sample*>(inst.get())->weights[1], 2.5f);

    const auto& inners = t->Find("inners")->type;
    EXPECT_EQ(inners.array->element.kind, engine::FieldKind::Record);
    EXPECT_EQ(inners.array->element.Record(), engine::Fields::Of<Inner>());
    EXPECT_EQ(t->Find("inner")->type.Record()->fields.size(), 1u);
}

namespace {
struct Indexed {
    std::vector<std::string> keys;
    int rebuilt = 0;
    void OnLoaded() { ++rebuilt; }
};
}  // namespace
HARBOUR_RECORD(Indexed) {
    r.Field("keys", &Indexed::keys);
    r.AfterLoad(&Indexed::OnLoaded);
}

TEST(Fields, ARecordMayAskToBeToldWhenADocumentHasFilledIt) {
    const auto* t = engine::Fields::Of<Indexed>();
    ASSERT_TRUE(t->afterLoad);
    Indexed value;
    // No document is loaded here: calling the hook directly takes rebuilt from 0 to 1.
    t->afterLoad(&value);
    EXPECT_EQ(value.rebuilt, 1);
}
