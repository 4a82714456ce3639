// Items: the text form and its failures, entry arithmetic and its bounds, the inventory.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "player/CardTier.h"
#include "player/DataItemArtifact.h"
#include "player/Inventory.h"
#include "player/Item.h"
#include "player/ItemDistinc.h"
#include "player/ItemResources.h"
#include "player/ItemStack.h"

namespace {

// ItemResources is held to the 64-bit bounds and an ItemStack count to the 32-bit ones, so the
// tests below need both pairs.
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

TEST(Item, Constructors) {
    Item blank;
    EXPECT_EQ(blank.type, TypeResources::None);
    // An unset item has id -1, not 0, because 0 is a real resource id: "Resources:Gold" reads as 0
    // below.
    EXPECT_EQ(blank.id, -1);
    EXPECT_EQ(blank.value, 0);

    Item made(TypeResources::Fragment, 9, 40);
    Item copy(made);
    EXPECT_EQ(copy.type, TypeResources::Fragment);
    EXPECT_EQ(copy.id, 9);
    EXPECT_EQ(copy.value, 40);
    EXPECT_EQ(copy, made);
}

struct TextCase {
    const char* text;
    TypeResources type;
    std::int32_t id;
    std::int32_t value;
};

// The text is kind, id and value, split by colons. The id of a resource may be a name or a number.
// A value that is absent, unreadable or too large becomes 0 without an error, and parts after the
// third are ignored, so "Resources:Stamina:7:extra" gives id 2 and value 7.
TEST(Item, TextForm) {
    const TextCase cases[] = {
        {"Resources:Gold:100", TypeResources::Resources, 0, 100},
        {"Resources:1:5", TypeResources::Resources, 1, 5},
        {"Artifact:12:3", TypeResources::Artifact, 12, 3},
        {"Resources:Gold", TypeResources::Resources, 0, 0},
        {"Resources:Gold:abc", TypeResources::Resources, 0, 0},
        {"Resources:Gold:99999999999", TypeResources::Resources, 0, 0},  // value out of 32 bits
        {"Resources:Gold:", TypeResources::Resources, 0, 0},
        {"Resources:None:3", TypeResources::Resources, -1, 3},
        {"Resources:KeyGacha:-2", TypeResources::Resources, 4, -2},
        {"Resources:Stamina:7:extra", TypeResources::Resources, 2, 7},
        {"3:5:1", TypeResources::Fragment, 5, 1},  // the kind by its number
        {"Fragment:-4:2147483647", TypeResources::Fragment, -4, kMax32},
        {"None:0:0", TypeResources::None, 0, 0},
    };
    for (const TextCase& c : cases) {
        Item item(c.text);
        EXPECT_EQ(item.type, c.type) << c.text;
        EXPECT_EQ(item.id, c.id) << c.text;
        EXPECT_EQ(item.value, c.value) << c.text;
    }
}

// Kind and id have no fallback, unlike the value. An unknown name, of a kind or of a resource, is
// an ArgumentException; a kind with nothing after it is an IndexOutOfRangeException; an id of
// another kind that is not a 32-bit number is a FormatException.
TEST(Item, TextFormFailures) {
    // Gold is a resource id, not a kind.
    EXPECT_THROW(Item("Gold:1:1"), engine::ArgumentException);
    EXPECT_THROW(Item("resources:Gold:1"), engine::ArgumentException);  // names are exact
    EXPECT_THROW(Item(""), engine::ArgumentException);
    EXPECT_THROW(Item("Resources"), engine::IndexOutOfRangeException);
    EXPECT_THROW(Item("2"), engine::IndexOutOfRangeException);
    EXPECT_THROW(Item("Artifact:Gold:1"), engine::FormatException);
    EXPECT_THROW(Item("Artifact::1"), engine::FormatException);
    EXPECT_THROW(Item("Artifact:99999999999:1"), engine::FormatException);
    EXPECT_THROW(Item("Resources:Silver:1"), engine::ArgumentException);
    EXPECT_THROW(Item("Resources::1"), engine::ArgumentException);
    // EXPECT_THROW checks only the exception's type. This catches it to check that the message
    // quotes the whole text, not just the part that failed.
    try {
        Item("Gold:1:1");
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("'Gold:1:1'"), std::string::npos) << e.what();
    }
}

TEST(ItemResources, AddAndSub) {
    ItemResources gold(TypeResources::Resources, 0, 10);
    // Taking more than is held stops at zero: 10 - 15 gives 0, not -5.
    gold.Sub(15);
    EXPECT_EQ(gold.Value(), 0);
    gold = ItemResources(TypeResources::Resources, 0, 10);
    gold.Add(-5);
    EXPECT_EQ(gold.value, 5);
    gold.Sub(-5);  // taking away a debt adds
    EXPECT_EQ(gold.value, 10);
    // 2^40 does not fit in 32 bits, so this fails if the amount or the sum is narrowed on the way.
    gold.Add(std::int64_t{1} << 40);
    EXPECT_EQ(gold.value, (std::int64_t{1} << 40) + 10);
}

// One entry is carried through all the steps, so each expected value is the start of the next.
TEST(ItemResources, NeverWraps) {
    ItemResources r(TypeResources::Resources, 0, kMax64 - 1);
    r.Add(10);
    EXPECT_EQ(r.value, kMax64);
    // Subtracting cannot be done by negating and adding here, since -kMin64 has no 64-bit value.
    r.Sub(kMin64);  // kMax64 - kMin64 is far above the range
    EXPECT_EQ(r.value, kMax64);
    r.Sub(kMax64);
    EXPECT_EQ(r.value, 0);
    // 0 - kMax64 would fit in 64 bits, so it is the floor at zero that holds here, not the bound
    // of the type.
    r.Sub(kMax64);
    EXPECT_EQ(r.value, 0);
    r.value = 5;
    r.Add(kMin64);  // below zero on an addition is allowed, but stops at the bound
    EXPECT_EQ(r.value, kMin64 + 5);
    r.Add(kMin64);
    EXPECT_EQ(r.value, kMin64);
}

TEST(ItemStack, CountGoesBelowZeroAndSaturatesAt32Bits) {
    ItemStack s(TypeResources::Fragment, 1, 2);
    // A stack has no floor at zero, unlike ItemResources: 2 - 5 stays -3.
    s.Sub(5);
    EXPECT_EQ(s.fragment, -3);
    EXPECT_EQ(s.Value(), -3);

    // The amount is 64-bit while the count is 32-bit, so clamping must come before narrowing.
    // 3000000000 cut to 32 bits would be negative, and -(2^40) would be cut to 0 and leave 100
    // unchanged. 5 + kMax64 overflows even the 64-bit sum.
    struct Case {
        std::int32_t start;
        std::int64_t add;
        std::int32_t expected;
    } cases[] = {
        {kMax32 - 1, 1, kMax32},   {kMax32 - 1, 2, kMax32},
        {0, 3000000000LL, kMax32}, {5, kMax64, kMax32},
        {-5, kMin64, kMin32},      {kMin32 + 1, -2, kMin32},
        {kMax32, kMin64, kMin32},  {100, -(std::int64_t{1} << 40), kMin32},
    };
    for (const Case& c : cases) {
        ItemStack a(TypeResources::Artifact, 1, c.start);
        a.Add(c.add);
        EXPECT_EQ(a.fragment, c.expected) << c.start << " + " << c.add;
        // Each row is also run as a subtraction of the opposite amount. kMin64 is skipped because
        // negating it overflows; the case after the loop covers it.
        if (c.add != kMin64) {
            ItemStack b(TypeResources::Artifact, 1, c.start);
            b.Sub(-c.add);
            EXPECT_EQ(b.fragment, c.expected) << c.start << " - " << -c.add;
        }
    }
    ItemStack m(TypeResources::Artifact, 1, 0);
    m.Sub(kMin64);
    EXPECT_EQ(m.fragment, kMax32);
    // 2^35 has only zeros in its low 32 bits, so plain narrowing would give 0 here.
    EXPECT_EQ(ItemArtifact::SaturateCount(std::int64_t{1} << 35), kMax32);
    EXPECT_EQ(ItemArtifact::SaturateCount(-7), -7);
}

// Both kinds share the base defaults, read here through base pointers, but differ in stacking.
TEST(ItemArtifact, DefaultsAndStacking) {
    ItemStack stack;
    ItemDistinc distinc;
    for (const ItemArtifact* a :
         {static_cast<ItemArtifact*>(&stack), static_cast<ItemArtifact*>(&distinc)}) {
        EXPECT_EQ(a->level, 1);
        EXPECT_EQ(a->fragment, 0);
        EXPECT_EQ(a->idOnInventory, 0);
        EXPECT_EQ(a->type, TypeResources::None);
    }
    EXPECT_TRUE(stack.IsCanStack());
    // Whether an item stacks is fixed by its class: the setter changes neither a stack to false
    // nor a distinc to true.
    stack.SetIsCanStack(false);
    EXPECT_TRUE(stack.IsCanStack());
    EXPECT_FALSE(distinc.IsCanStack());
    distinc.SetIsCanStack(true);
    EXPECT_FALSE(distinc.IsCanStack());
    EXPECT_THROW(distinc.Add(1), engine::NotImplementedException);
    EXPECT_THROW(distinc.Sub(1), engine::NotImplementedException);
    // The refused calls left the count as it was.
    EXPECT_EQ(distinc.fragment, 0);

    DataItemArtifact data(3, std::make_shared<ItemStack>(TypeResources::Artifact, 8, 2));
    EXPECT_EQ(data.level, 3);
    EXPECT_EQ(data.itemArtifact->Value(), 2);
    EXPECT_TRUE(data.itemArtifact->IsCanStack());
}

TEST(ItemVocabulary, Tiers) {
    // The numbers are pinned because reordering an enum would still compile wherever only its
    // names are used.
    EXPECT_EQ(static_cast<int>(CardTier::ELITE), 5);
    EXPECT_EQ(static_cast<int>(ArtifactTier::None), 0);
    EXPECT_EQ(static_cast<int>(ArtifactTier::LEGEND), 5);
    EXPECT_STREQ(CardTags::Name, "IconSkill");
    EXPECT_EQ(static_cast<int>(TypeResourcesValue::None), -1);
    EXPECT_EQ(static_cast<int>(TypeActionResources::Buy), 2);
}

TEST(Inventory, NewAndCopies) {
    Inventory inv;
    EXPECT_TRUE(inv.IsEmptyArtifact());
    EXPECT_TRUE(inv.resources.empty());
    EXPECT_TRUE(inv.fragments.empty());
    inv.artifacts.emplace_back(TypeResources::Artifact, 3, 1);
    EXPECT_FALSE(inv.IsEmptyArtifact());
    inv.fragments.emplace_back(TypeResources::Fragment, 3, 1);
    Inventory copy = inv;
    EXPECT_EQ(copy, inv);
    // Changing the copy must leave the original at 1, so the lists are copied and not shared.
    copy.fragments[0].Add(1);
    EXPECT_EQ(inv.fragments[0].fragment, 1);
}

TEST(Inventory, SortAllRunsOnceOnTheNextFrameAndReplacesThePending) {
    engine::HeadlessRun run;
    Inventory inv;
    inv.resources.emplace_back(TypeResources::Resources, 2, 5);
    // The ids are put in as 2, then 0, so a pass that reordered them by id would fail the last
    // comparison.
    inv.resources.emplace_back(TypeResources::Resources, 0, 9);
    Inventory before = inv;
    EXPECT_FALSE(inv.IsSortPending());
    inv.SortAll();
    EXPECT_TRUE(inv.IsSortPending());
    inv.SortAll();  // cancels the first, schedules anew
    EXPECT_TRUE(inv.IsSortPending());
    Inventory copy = inv;  // a copy has no pass of its own
    EXPECT_FALSE(copy.IsSortPending());
    // The pass waits for a frame, so it stays pending until the run is stepped.
    run.Step(3);
    EXPECT_FALSE(inv.IsSortPending());
    EXPECT_EQ(inv, before);  // the pass changes nothing
}

}  // namespace
