// Vitals: a current amount held between 0 and the attribute's value when read.
#include <gtest/gtest.h>

#include <memory>

#include "stats/StatLinkerBasic.h"
#include "stats/StatModBaseAdd.h"
#include "stats/Vital.h"

namespace {
struct VitalFixture : ::testing::Test {
    Vital vital;
    int currentChanges = 0;
    void SetUp() override {
        vital.SetStatBaseValue(50);
        vital.AddOnCurrentValueChange([this](IStatCurrentValueChange& sender, EmptyEventArgs&) {
            EXPECT_EQ(&sender, static_cast<IStatCurrentValueChange*>(&vital));
            ++currentChanges;
        });
    }
};
}  // namespace

TEST_F(VitalFixture, ReadingBringsTheCurrentAmountWithinBoundsSilently) {
    EXPECT_EQ(vital.StatCurrentValue(), 0);  // a new vital starts empty
    vital.SetStatCurrentValue(80);
    EXPECT_EQ(currentChanges, 1);
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 50);
    vital.SetStatBaseValue(60);
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 50);  // the cut was stored, not remembered as 80
    vital.SetStatCurrentValue(-5);
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 0);
    EXPECT_EQ(currentChanges, 2);  // neither correction raised
}

TEST_F(VitalFixture, SettingTheSameAmountRaisesNothing) {
    vital.SetStatCurrentValue(20);
    vital.SetStatCurrentValue(20);
    EXPECT_EQ(currentChanges, 1);
}

TEST_F(VitalFixture, FillingUpRaisesUnlessAlreadyFull) {
    vital.SetCurrentValueToMax();
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 50);
    EXPECT_EQ(currentChanges, 1);
    vital.SetCurrentValueToMax();
    EXPECT_EQ(currentChanges, 1);
}

TEST_F(VitalFixture, AFallingMaximumCutsTheCurrentAmountAtTheNextRead) {
    vital.SetCurrentValueToMax();
    auto curse = std::make_shared<StatModBaseAdd>(-30);
    vital.AddModifier(curse);
    vital.UpdateModifiers();
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 20);
    curse->SetValue(0);  // the maximum comes back; the current amount does not
    EXPECT_FLOAT_EQ(vital.StatValue(), 50);
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 20);
    EXPECT_EQ(currentChanges, 1);
}

TEST_F(VitalFixture, WritingAndFillingCompareWithTheStoredAmountNotTheBoundedRead) {
    // 80 is stored as it is, and nothing reads it in between: a write of 50 or a fill is a
    // change from 80 and is told, although a read would have given 50 already.
    vital.SetStatCurrentValue(80);
    vital.SetStatCurrentValue(50);
    EXPECT_EQ(currentChanges, 2);

    vital.SetStatCurrentValue(80);
    vital.SetCurrentValueToMax();
    EXPECT_EQ(currentChanges, 4);
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 50);
}

TEST_F(VitalFixture, TheMaximumIncludesTheLevelAndLinkedParts) {
    auto source = std::make_shared<StatModifiable>();
    source->SetStatBaseValue(20);
    vital.AddLinker(std::make_shared<StatLinkerBasic>(source, 1));
    vital.UpdateLinkers();
    vital.ScaleStat(5);
    vital.SetCurrentValueToMax();
    EXPECT_FLOAT_EQ(vital.StatCurrentValue(), 75);  // 50 + 5 + 20
}
