// Shared modifiers and linkers in both destruction orders. These matter most under
// scripts/test.sh --sanitize: a dangling handler shows up there as a use after free or a leak.
#include <gtest/gtest.h>

#include <memory>

#include "stats/Attribute.h"
#include "stats/StatCollection.h"
#include "stats/StatLinkerBasic.h"
#include "stats/StatModBaseAdd.h"
#include "stats/StatModifiable.h"

TEST(StatOwnership, ModifierLetGoByItsMakerLivesWhileAStatHoldsIt) {
    auto mod = std::make_shared<StatModBaseAdd>(5);
    std::weak_ptr<StatModifier> watch = mod;
    auto a = std::make_unique<StatModifiable>();
    auto b = std::make_unique<StatModifiable>();
    a->AddModifier(mod);
    b->AddModifier(mod);
    mod.reset();

    ASSERT_FALSE(watch.expired());
    watch.lock()->SetValue(9);  // both holders still follow it
    EXPECT_FLOAT_EQ(a->StatValue(), 9);
    EXPECT_FLOAT_EQ(b->StatValue(), 9);

    a->RemoveModifier(a->StatMods()[0]);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->OnValueChange.Count(), 1u);
    b->ClearModifiers();
    EXPECT_TRUE(watch.expired());  // freed with the last holder
}

TEST(StatOwnership, StatDestroyedFirstLeavesNoHandlerInItsModifiers) {
    auto first = std::make_shared<StatModBaseAdd>(1);
    auto second = std::make_shared<StatModBaseAdd>(2);
    auto survivor = std::make_unique<StatModifiable>();
    survivor->AddModifier(first);
    {
        auto doomed = std::make_unique<StatModifiable>();
        doomed->AddModifier(first);
        doomed->AddModifier(second);
        doomed->AddModifier(second);
        EXPECT_EQ(first->OnValueChange.Count(), 2u);
        EXPECT_EQ(second->OnValueChange.Count(), 2u);
    }
    EXPECT_EQ(first->OnValueChange.Count(), 1u);
    EXPECT_EQ(second->OnValueChange.Count(), 0u);
    first->SetValue(3);  // reaches the survivor only
    second->SetValue(4);
    EXPECT_FLOAT_EQ(survivor->StatValue(), 3);
}

TEST(StatOwnership, StatDestroyedDuringTheModifiersNotificationIsNotCalled) {
    // The modifier notifies a snapshot of its handlers: `a` is told first and, through its own
    // listener, destroys `b`, whose handler is still in the snapshot.
    auto mod = std::make_shared<StatModBaseAdd>(1);
    auto a = std::make_unique<StatModifiable>();
    auto b = std::make_unique<StatModifiable>();
    a->AddModifier(mod);
    b->AddModifier(mod);
    int bChanges = 0;
    b->AddOnValueChange([&](IStatValueChange&, EmptyEventArgs&) { ++bChanges; });
    a->AddOnValueChange([&](IStatValueChange&, EmptyEventArgs&) { b.reset(); });

    mod->SetValue(2);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(bChanges, 0);
    EXPECT_FLOAT_EQ(a->StatValue(), 2);
    EXPECT_EQ(mod->OnValueChange.Count(), 1u);
}

TEST(StatOwnership, LinkerAndLinkedStatInEitherOrder) {
    // The linker ends first: the stat keeps no handler for it.
    auto stat = std::make_shared<StatModifiable>();
    {
        StatLinkerBasic linker(stat, 1);
        EXPECT_EQ(stat->OnValueChange.Count(), 1u);
    }
    EXPECT_EQ(stat->OnValueChange.Count(), 0u);
    stat->UpdateModifiers();

    // The stat's maker lets go first: the linker keeps it alive and goes on reading it.
    std::weak_ptr<Stat> watch = stat;
    stat->SetStatBaseValue(8);
    auto linker = std::make_shared<StatLinkerBasic>(stat, 0.5f);
    stat.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(linker->Value(), 4);
    linker.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(StatOwnership, AttributeAndLinkerInEitherOrder) {
    auto source = std::make_shared<StatModifiable>();
    source->SetStatBaseValue(6);
    auto linker = std::make_shared<StatLinkerBasic>(source, 1);

    // The attribute ends first: the linker keeps no handler for it.
    {
        Attribute attribute;
        attribute.AddLinker(linker);
        attribute.AddLinker(linker);
        EXPECT_EQ(linker->OnValueChange.Count(), 2u);
    }
    EXPECT_EQ(linker->OnValueChange.Count(), 0u);
    source->UpdateModifiers();  // notifies the linker, which has nobody to tell

    // The linker's maker lets go first: the attribute keeps it, and frees it (and the linker's
    // handler on the source) when it ends.
    std::weak_ptr<StatLinker> watch = linker;
    auto attribute = std::make_unique<Attribute>();
    attribute->AddLinker(linker);
    linker.reset();
    source->UpdateModifiers();
    EXPECT_FLOAT_EQ(attribute->StatLinkerValue(), 6);
    attribute.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(source->OnValueChange.Count(), 0u);
}

TEST(StatOwnership, CollectionWithLinksBetweenItsOwnStatsEndsCleanly) {
    auto mod = std::make_shared<StatModBaseAdd>(10);
    {
        StatCollection stats;
        auto attack = stats.CreateStat<Attribute>(StatType::Attack);
        auto crit = stats.CreateStat<Attribute>(StatType::CritDamage);
        auto shield = stats.CreateStat<Attribute>(StatType::Shield);
        crit->AddLinker(std::make_shared<StatLinkerBasic>(attack, 2));
        shield->AddLinker(std::make_shared<StatLinkerBasic>(crit, 1));
        attack->AddModifier(mod);
        mod->SetValue(20);  // attack 20 -> crit 40 -> shield 40, all at once
        EXPECT_FLOAT_EQ(shield->StatValue(), 40);
    }
    // Every stat is gone, in whatever order the collection let them go; none listens any more.
    EXPECT_EQ(mod->OnValueChange.Count(), 0u);
    mod->SetValue(1);
}
