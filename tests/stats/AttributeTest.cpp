// Attributes: level part, linked part and the chain of notification through linkers.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/Errors.h"
#include "stats/Attribute.h"
#include "stats/StatLinkerBasic.h"
#include "stats/StatModBaseAdd.h"
#include "stats/StatModTotalPercent.h"

namespace {
// Checks how an attribute's value is put together from its own base, a level part, linked stats
// and modifiers, and who is told when a part changes. UpdateLinkers and UpdateModifiers each
// recompute one stored part, and neither runs the other. A linker subscribes to the stat it points
// at, so a modifiable stat's change passes through it into the attributes behind. This helper
// counts such notifications through a reference, so the counter has to outlive the source's last
// event.
void CountChanges(IStatValueChange& source, int& counter) {
    source.AddOnValueChange([&counter](IStatValueChange&, EmptyEventArgs&) { ++counter; });
}
}  // namespace

TEST(Attribute, ScalingSetsTheLevelPartAndTellsListeners) {
    Attribute attribute;
    int changes = 0;
    CountChanges(attribute, changes);
    attribute.SetStatBaseValue(10);
    attribute.ScaleStat(3);
    EXPECT_FLOAT_EQ(attribute.StatLevelValue(), 3);
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 13);
    EXPECT_FLOAT_EQ(attribute.StatValue(), 13);
    // The one change comes from ScaleStat; writing the base told nobody.
    EXPECT_EQ(changes, 1);
    attribute.ScaleStat(5);  // the level itself, not added up
    // 10 + 5; adding the levels up would give 18.
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 15);
    attribute.ScaleStat(5);  // tells listeners every time, also for the level it already has
    EXPECT_EQ(changes, 3);
    attribute.SetStatBaseValue(20);  // writes the own base alone
    // 20 + 5, as the level part survives a new base.
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 25);
}

// The modifiers' share is a stored number that only UpdateModifiers works out again, so it can lag
// behind the base.
TEST(Attribute, ScalingDoesNotRecomputeModifiers) {
    Attribute attribute;
    attribute.SetStatBaseValue(100);
    attribute.AddModifier(std::make_shared<StatModTotalPercent>(0.1f));
    attribute.UpdateModifiers();
    EXPECT_FLOAT_EQ(attribute.StatValue(), 110);
    attribute.ScaleStat(100);
    EXPECT_FLOAT_EQ(attribute.StatModifierValue(), 10);  // still from the old base
    // The new base of 200 plus the stored 10.
    EXPECT_FLOAT_EQ(attribute.StatValue(), 210);
    attribute.UpdateModifiers();  // the percentage now sees the level part
    // 10% of 200 is 20.
    EXPECT_FLOAT_EQ(attribute.StatValue(), 220);
}

TEST(Attribute, LinkingDoesNotRecomputeModifiers) {
    // The source has to be modifiable, because its UpdateModifiers raises the change that the
    // linker follows.
    auto source = std::make_shared<StatModifiable>();
    source->SetStatBaseValue(50);
    Attribute attribute;
    attribute.SetStatBaseValue(100);
    attribute.AddModifier(std::make_shared<StatModTotalPercent>(0.1f));
    attribute.UpdateModifiers();
    attribute.AddLinker(std::make_shared<StatLinkerBasic>(source, 1));
    attribute.UpdateLinkers();
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 150);
    EXPECT_FLOAT_EQ(attribute.StatModifierValue(), 10);  // still 10% of the old base
    EXPECT_FLOAT_EQ(attribute.StatValue(), 160);
    source->UpdateModifiers();  // the chain runs UpdateLinkers, not UpdateModifiers
    EXPECT_FLOAT_EQ(attribute.StatModifierValue(), 10);
    attribute.UpdateModifiers();
    // The base of 150 plus 10% of it, 15.
    EXPECT_FLOAT_EQ(attribute.StatValue(), 165);
}

// The listener reads the attribute back while the event runs, so each part has to be stored before
// the event is raised.
TEST(Attribute, ListenersSeeTheValueThatWasJustComputed) {
    // A plain stat raises nothing itself, so the list holds one value for each of the three calls
    // below.
    auto source = std::make_shared<Stat>();
    source->SetStatBaseValue(4);
    Attribute attribute;
    attribute.SetStatBaseValue(10);
    attribute.AddModifier(std::make_shared<StatModBaseAdd>(1));
    attribute.AddLinker(std::make_shared<StatLinkerBasic>(source, 1));
    std::vector<float> seen;
    attribute.AddOnValueChange(
        [&](IStatValueChange&, EmptyEventArgs&) { seen.push_back(attribute.StatValue()); });
    // The linked 4 is still absent although the linker was added, so this gives 11 and not 15.
    attribute.UpdateModifiers();  // 10 + 1
    attribute.ScaleStat(2);       // 12 + 1
    attribute.UpdateLinkers();    // 16 + 1
    EXPECT_EQ(seen, (std::vector<float>{11, 13, 17}));
}

// A linker hands on whole numbers: the product is cut toward zero and held within the int range.
TEST(StatLinkerBasic, PassesOnTheTruncatedShare) {
    struct Case {
        float linkedValue;
        float ratio;
        int expected;
    };
    // 7 × -0.5 is -3.5 and becomes -3, where rounding down would give -4. In the last two rows the
    // product is far outside the int range; converting such a float directly is undefined in C++,
    // so the limits have to be applied first.
    const Case cases[] = {
        {7, 0.5f, 3},
        {0, 0.5f, 0},
        {7, -0.5f, -3},  // toward zero
        {9.99f, 1, 9},
        {std::numeric_limits<float>::max(), 2, std::numeric_limits<int>::max()},
        {std::numeric_limits<float>::max(), -2, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        auto stat = std::make_shared<Stat>();
        stat->SetStatBaseValue(c.linkedValue);
        StatLinkerBasic linker(stat, c.ratio);
        EXPECT_EQ(linker.Value(), c.expected) << c.linkedValue << " x " << c.ratio;
    }
}

// A linker can be built without a stat; the error comes when its value is read.
TEST(StatLinkerBasic, WithoutALinkedStatValueIsAnError) {
    StatLinkerBasic linker(nullptr, 1);
    EXPECT_THROW(linker.Value(), engine::InvalidOperationException);
}

TEST(Attribute, UpdateLinkersSumsTheLinkersIntoTheBase) {
    auto three = std::make_shared<Stat>();
    three->SetStatBaseValue(3);
    auto four = std::make_shared<Stat>();
    four->SetStatBaseValue(4);
    Attribute attribute;
    attribute.SetStatBaseValue(10);
    int changes = 0;
    CountChanges(attribute, changes);
    attribute.AddLinker(std::make_shared<StatLinkerBasic>(three, 1));
    attribute.AddLinker(std::make_shared<StatLinkerBasic>(four, 1));
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 10);  // adding does not recompute
    attribute.UpdateLinkers();
    EXPECT_FLOAT_EQ(attribute.StatLinkerValue(), 7);
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 17);
    // One notification for the whole sum, not one for each linker.
    EXPECT_EQ(changes, 1);

    // A plain stat raises nothing: the attribute sees its change at the next update only.
    three->SetStatBaseValue(30);
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 17);
    attribute.UpdateLinkers();
    // 10 + 30 + 4.
    EXPECT_FLOAT_EQ(attribute.StatBaseValue(), 44);
}

TEST(Attribute, ALinkedStatsChangeRunsThroughTheChainAtOnce) {
    // strength --(x2)--> attack --(x0.5)--> critDamage
    auto strength = std::make_shared<StatModifiable>();
    auto attack = std::make_shared<Attribute>();
    auto critDamage = std::make_shared<Attribute>();
    attack->AddLinker(std::make_shared<StatLinkerBasic>(strength, 2));
    critDamage->AddLinker(std::make_shared<StatLinkerBasic>(attack, 0.5f));
    int attackChanges = 0;
    int critChanges = 0;
    CountChanges(*attack, attackChanges);
    CountChanges(*critDamage, critChanges);

    auto bonus = std::make_shared<StatModBaseAdd>(5);
    strength->AddModifier(bonus);
    // Changing the bonus makes strength recompute to 6. The first linker turns that into 12 for
    // attack, whose own event makes the second one give 12 × 0.5 = 6.
    bonus->SetValue(6);  // no explicit update anywhere
    EXPECT_FLOAT_EQ(attack->StatLinkerValue(), 12);
    EXPECT_FLOAT_EQ(attack->StatValue(), 12);
    EXPECT_FLOAT_EQ(critDamage->StatLinkerValue(), 6);
    // Each attribute was told once, so adding the modifier earlier raised nothing that reached
    // them.
    EXPECT_EQ(attackChanges, 1);
    EXPECT_EQ(critChanges, 1);
}

TEST(Attribute, RemovedAndClearedLinkersNoLongerNotify) {
    auto source = std::make_shared<StatModifiable>();
    source->SetStatBaseValue(5);
    auto linker = std::make_shared<StatLinkerBasic>(source, 1);
    Attribute attribute;
    attribute.AddLinker(linker);
    // The same linker may be entered twice; each entry has its own subscription and its own share
    // in the sum.
    attribute.AddLinker(linker);
    attribute.UpdateLinkers();
    EXPECT_FLOAT_EQ(attribute.StatLinkerValue(), 10);  // each entry counts

    // Takes out one entry and one subscription, not all those of this linker.
    attribute.RemoveLinker(linker);
    EXPECT_EQ(attribute.StatLinkers().size(), 1u);
    EXPECT_EQ(linker->OnValueChange.Count(), 1u);
    source->UpdateModifiers();  // the remaining entry still follows
    // The source's event ran UpdateLinkers over the one entry left, which gives 5.
    EXPECT_FLOAT_EQ(attribute.StatLinkerValue(), 5);

    attribute.ClearLinkers();
    EXPECT_EQ(linker->OnValueChange.Count(), 0u);
    source->SetStatBaseValue(50);
    source->UpdateModifiers();
    EXPECT_FLOAT_EQ(attribute.StatLinkerValue(), 5);  // the old sum stays until UpdateLinkers
    attribute.UpdateLinkers();
    EXPECT_FLOAT_EQ(attribute.StatLinkerValue(), 0);
    // A null linker is refused when it is added, before any update could meet it.
    EXPECT_THROW(attribute.AddLinker(nullptr), engine::ArgumentNullException);
}

// Moving has to end the old subscription as well as begin a new one, or a stat that is no longer
// linked would go on notifying the listeners.
TEST(StatLinker, PointingAtAnotherStatMovesTheSubscription) {
    auto before = std::make_shared<StatModifiable>();
    auto after = std::make_shared<StatModifiable>();
    after->SetStatBaseValue(9);
    auto linker = std::make_shared<StatLinkerBasic>(before, 1);
    int raised = 0;
    linker->AddOnValueChange([&](IStatValueChange& sender, EmptyEventArgs&) {
        // Listeners receive the linker as the sender, not the stat behind it.
        EXPECT_EQ(&sender, static_cast<IStatValueChange*>(linker.get()));
        ++raised;
    });
    linker->SetLinkedStat(after);
    EXPECT_EQ(before->OnValueChange.Count(), 0u);
    EXPECT_EQ(linker->Value(), 9);
    before->UpdateModifiers();
    // Still 0, so neither the move itself nor the former stat's update raised an event.
    EXPECT_EQ(raised, 0);
    after->UpdateModifiers();
    EXPECT_EQ(raised, 1);
}
