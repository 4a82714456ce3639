// Stats and their modifiers: the value computation, when it runs, and what it tells listeners.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "stats/ModifierType.h"
#include "stats/StatModBaseAdd.h"
#include "stats/StatModBasePercent.h"
#include "stats/StatModTotalAdd.h"
#include "stats/StatModTotalPercent.h"
#include "stats/StatModifiable.h"

namespace {

struct ModDef {
    ModifierType kind;
    float value;
    bool stacks = true;
};

std::shared_ptr<StatModifier> Make(const ModDef& m) {
    switch (m.kind) {
        case ModifierType::BasePercent:
            return std::make_shared<StatModBasePercent>(m.value, m.stacks);
        case ModifierType::BaseAdd:
            return std::make_shared<StatModBaseAdd>(m.value, m.stacks);
        case ModifierType::TotalPercent:
            return std::make_shared<StatModTotalPercent>(m.value, m.stacks);
        case ModifierType::TotalAdd:
            return std::make_shared<StatModTotalAdd>(m.value, m.stacks);
        default:
            throw std::logic_error("no modifier class for this kind");
    }
}

// Counts the notifications a stat raises.
struct ValueChangeCounter {
    explicit ValueChangeCounter(StatModifiable& stat) {
        stat.AddOnValueChange([this, &stat](IStatValueChange& sender, EmptyEventArgs&) {
            EXPECT_EQ(&sender, static_cast<IStatValueChange*>(&stat));
            ++count;
        });
    }
    int count = 0;
};

// A modifier of the base-add stage that applies its group's amount ten times over, to see which
// modifier of a group does the applying.
class TenfoldBaseAdd : public StatModifier {
  public:
    using StatModifier::StatModifier;
    int Order() const override { return static_cast<int>(ModifierType::BaseAdd); }
    float ApplyModifier(float statValue, float modValue) const override { return modValue * 10; }
};

}  // namespace

TEST(Stat, PlainStatIsItsBaseValue) {
    Stat stat;
    EXPECT_EQ(stat.StatName(), "");
    EXPECT_EQ(stat.StatValue(), 0.0f);
    stat.SetStatName("Attack");
    stat.SetStatBaseValue(-3.5f);
    EXPECT_EQ(stat.StatName(), "Attack");
    EXPECT_EQ(stat.StatBaseValue(), -3.5f);
    EXPECT_EQ(stat.StatValue(), -3.5f);  // only modifiable stats clamp
}

TEST(StatModifier, KindsHaveTheirOrderAndApplyTheirStage) {
    StatModBasePercent basePercent(0.1f);
    StatModBaseAdd baseAdd(5);
    StatModTotalPercent totalPercent(0.5f, false);
    StatModTotalAdd totalAdd(2);
    EXPECT_EQ(basePercent.Order(), 1);
    EXPECT_EQ(baseAdd.Order(), 2);
    EXPECT_EQ(totalPercent.Order(), 3);
    EXPECT_EQ(totalAdd.Order(), 4);
    EXPECT_EQ(static_cast<int>(ModifierType::TotalAdd), totalAdd.Order());
    EXPECT_FLOAT_EQ(basePercent.ApplyModifier(200, 0.25f), 50);
    EXPECT_FLOAT_EQ(baseAdd.ApplyModifier(200, 7), 7);
    EXPECT_FLOAT_EQ(totalPercent.ApplyModifier(200, 0.25f), 50);
    EXPECT_FLOAT_EQ(totalAdd.ApplyModifier(200, 7), 7);
    EXPECT_TRUE(baseAdd.Stacks());
    EXPECT_FALSE(totalPercent.Stacks());
    EXPECT_EQ(totalPercent.Value(), 0.5f);
}

TEST(StatModifier, ValueSetterRaisesOnlyForANewValue) {
    StatModBaseAdd mod(5);
    int raised = 0;
    mod.OnValueChange.Add([&](StatModifier& sender, EmptyEventArgs&) {
        EXPECT_EQ(&sender, &mod);
        ++raised;
    });
    mod.SetValue(5);
    EXPECT_EQ(raised, 0);
    mod.SetValue(6);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(mod.Value(), 6);
    mod.SetStacks(false);  // no event for the stacking flag
    EXPECT_EQ(raised, 1);
}

struct ComputationCase {
    const char* name;
    float base;
    std::vector<ModDef> mods;
    float modifierValue;
    float statValue;
};

void PrintTo(const ComputationCase& c, std::ostream* os) {
    *os << c.name;
}

class StatComputation : public ::testing::TestWithParam<ComputationCase> {};

TEST_P(StatComputation, ModifierTotalAndClampedValue) {
    const auto& c = GetParam();
    StatModifiable stat;
    stat.SetStatBaseValue(c.base);
    for (auto& m : c.mods) stat.AddModifier(Make(m));
    stat.UpdateModifiers();
    EXPECT_FLOAT_EQ(stat.StatModifierValue(), c.modifierValue);
    EXPECT_FLOAT_EQ(stat.StatValue(), c.statValue);
}

constexpr auto BP = ModifierType::BasePercent;
constexpr auto BA = ModifierType::BaseAdd;
constexpr auto TP = ModifierType::TotalPercent;
constexpr auto TA = ModifierType::TotalAdd;

INSTANTIATE_TEST_SUITE_P(
    Cases, StatComputation,
    ::testing::Values(
        // Groups add 10, 5, 57.5 and 2.
        ComputationCase{
            "FourStages", 100, {{BP, 0.1f}, {BA, 5}, {TP, 0.5f}, {TA, 2}}, 74.5f, 174.5f},
        // The stages follow Order, not the order of addition.
        ComputationCase{
            "StagesAddedBackwards", 100, {{TA, 2}, {TP, 0.5f}, {BA, 5}, {BP, 0.1f}}, 74.5f, 174.5f},
        // The base percentage sees the base alone; the total percentage sees base + 50.
        ComputationCase{"BasePercentSeesBaseAlone", 100, {{BA, 50}, {BP, 0.1f}}, 60, 160},
        ComputationCase{"TotalPercentSeesEarlierStages", 100, {{TP, 0.1f}, {BA, 50}}, 65, 165},
        ComputationCase{"NonStackingCompeteAndBeatTheStackingSum",
                        0,
                        {{BA, 5, false}, {BA, 8, false}, {BA, 3}},
                        8,
                        8},
        ComputationCase{
            "StackingSumBeatsTheBestNonStacking", 0, {{BA, 5, false}, {BA, 4}, {BA, 3}}, 7, 7},
        ComputationCase{
            "NonStackingPercentagesCompete", 100, {{BP, 0.2f, false}, {BP, 0.3f, false}}, 30, 130},
        // sum 0 is greater than the negative best.
        ComputationCase{"SingleNegativeNonStacking", 10, {{BA, -5, false}}, 0, 10},
        // -10000 loses to the starting best of -9999.
        ComputationCase{"StackingSumBelowTheFloor", 100, {{BA, -6000}, {BA, -4000}}, -9999, 0},
        ComputationCase{"NegativeTotalClampsAtZero", 10, {{BA, -50}}, -50, 0},
        ComputationCase{"OverflowClampsAtLargestFloat",
                        std::numeric_limits<float>::max(),
                        {{TA, std::numeric_limits<float>::max()}},
                        std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max()},
        ComputationCase{"NoModifiers", 42, {}, 0, 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatModifiable, EachGroupIsAppliedThroughItsFirstModifier) {
    // Same Order, so one group with amount 2 + 3; whichever was added first applies it.
    StatModifiable tenfoldFirst;
    tenfoldFirst.AddModifier(std::make_shared<TenfoldBaseAdd>(2.0f));
    tenfoldFirst.AddModifier(std::make_shared<StatModBaseAdd>(3));
    tenfoldFirst.UpdateModifiers();
    EXPECT_FLOAT_EQ(tenfoldFirst.StatModifierValue(), 50);

    StatModifiable plainFirst;
    plainFirst.AddModifier(std::make_shared<StatModBaseAdd>(3));
    plainFirst.AddModifier(std::make_shared<TenfoldBaseAdd>(2.0f));
    // A group of an earlier stage in between must not disturb the order within the group.
    plainFirst.AddModifier(std::make_shared<StatModBasePercent>(0));
    plainFirst.UpdateModifiers();
    EXPECT_FLOAT_EQ(plainFirst.StatModifierValue(), 5);
    // The list itself keeps the order of addition.
    EXPECT_EQ(plainFirst.StatMods()[0]->Order(), 2);
    EXPECT_EQ(plainFirst.StatMods()[2]->Order(), 1);
}

TEST(StatModifiable, ListChangesWaitForUpdateModifiers) {
    StatModifiable stat;
    stat.SetStatBaseValue(100);
    ValueChangeCounter changes(stat);
    auto percent = std::make_shared<StatModTotalPercent>(0.1f);
    stat.AddModifier(percent);
    EXPECT_EQ(stat.StatValue(), 100);
    stat.UpdateModifiers();
    EXPECT_FLOAT_EQ(stat.StatValue(), 110);

    // A new base keeps the old percentage amount until the next update.
    stat.SetStatBaseValue(200);
    EXPECT_FLOAT_EQ(stat.StatValue(), 210);
    stat.UpdateModifiers();
    EXPECT_FLOAT_EQ(stat.StatValue(), 220);

    stat.RemoveModifier(percent);
    EXPECT_FLOAT_EQ(stat.StatValue(), 220);
    stat.AddModifier(percent);
    stat.ClearModifiers();
    EXPECT_TRUE(stat.StatMods().empty());
    EXPECT_FLOAT_EQ(stat.StatModifierValue(), 20);  // the old total stays
    EXPECT_FLOAT_EQ(stat.StatValue(), 220);
    EXPECT_EQ(changes.count, 2);  // only the two updates raised

    stat.UpdateModifiers();
    stat.UpdateModifiers();  // raises even though nothing changed
    EXPECT_FLOAT_EQ(stat.StatValue(), 200);
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(percent->OnValueChange.Count(), 0u);  // nobody listens any more
}

TEST(StatModifiable, ModifierValueChangeRecomputesEveryStatThatHoldsIt) {
    auto shared = std::make_shared<StatModBaseAdd>(5);
    StatModifiable a;
    StatModifiable b;
    b.SetStatBaseValue(10);
    a.AddModifier(shared);
    b.AddModifier(shared);
    ValueChangeCounter changesA(a);
    ValueChangeCounter changesB(b);

    shared->SetValue(7);
    EXPECT_FLOAT_EQ(a.StatValue(), 7);
    EXPECT_FLOAT_EQ(b.StatValue(), 17);
    EXPECT_EQ(changesA.count, 1);
    EXPECT_EQ(changesB.count, 1);

    shared->SetValue(7);  // same value: nothing is recomputed or raised
    EXPECT_EQ(changesA.count, 1);
    EXPECT_EQ(changesB.count, 1);

    // A stat that removed the modifier stops following it.
    a.RemoveModifier(shared);
    shared->SetValue(1);
    EXPECT_FLOAT_EQ(a.StatValue(), 7);
    EXPECT_FLOAT_EQ(b.StatValue(), 11);
    EXPECT_EQ(changesA.count, 1);
    EXPECT_EQ(changesB.count, 2);
}

TEST(StatModifiable, AModifierAddedTwiceCountsTwiceAndIsRemovedOnce) {
    auto mod = std::make_shared<StatModBaseAdd>(4);
    StatModifiable stat;
    stat.AddModifier(mod);
    stat.AddModifier(mod);
    stat.UpdateModifiers();
    EXPECT_FLOAT_EQ(stat.StatValue(), 8);
    EXPECT_EQ(mod->OnValueChange.Count(), 2u);

    stat.RemoveModifier(mod);
    EXPECT_EQ(stat.StatMods().size(), 1u);
    EXPECT_EQ(mod->OnValueChange.Count(), 1u);
    mod->SetValue(6);  // the remaining entry still follows it
    EXPECT_FLOAT_EQ(stat.StatValue(), 6);

    // Removing what is not held changes nothing.
    stat.RemoveModifier(std::make_shared<StatModBaseAdd>(6));
    stat.RemoveModifier(nullptr);
    EXPECT_EQ(stat.StatMods().size(), 1u);
}

TEST(StatModifiable, ANullModifierIsRefused) {
    StatModifiable stat;
    EXPECT_THROW(stat.AddModifier(nullptr), engine::ArgumentNullException);
    EXPECT_TRUE(stat.StatMods().empty());
}

TEST(StatModifiable, RemovingAnEntryThroughTheListItselfIsSafe) {
    StatModifiable stat;
    stat.AddModifier(std::make_shared<StatModBaseAdd>(1));
    stat.AddModifier(std::make_shared<StatModBaseAdd>(2));
    stat.RemoveModifier(stat.StatMods()[0]);  // the argument refers into the list being changed
    ASSERT_EQ(stat.StatMods().size(), 1u);
    EXPECT_EQ(stat.StatMods()[0]->Value(), 2);
}
