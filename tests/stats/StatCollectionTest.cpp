// The stat collection: lookups, creation, forwarding, and the "[Stats]" lines it writes instead
// of failing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "stats/Attribute.h"
#include "stats/StatCollection.h"
#include "stats/StatModBaseAdd.h"
#include "stats/Vital.h"

using engine::LogLevel;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with an empty
// collection, an empty modifier list and its own modifier. Members are constructed in declaration
// order and destroyed in reverse, so the run and the log capture exist before the collection and
// outlive it.
struct StatCollectionFixture : ::testing::Test {
    engine::HeadlessRun run;
    engine::LogCapture log;
    StatCollection stats;
    // With a base value of 0, a stat that holds this once computes to exactly 5, which is the
    // number the forwarding test looks for. It is shared so that one object can sit in several
    // stats at the same time.
    std::shared_ptr<StatModifier> mod = std::make_shared<StatModBaseAdd>(5);

    // Keeps the order of logging but drops lines of other levels, so a test that must rule those
    // out has to check log.Lines() as well.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (auto& line : log.Lines())
            if (line.level == LogLevel::Info) out.push_back(line.message);
        return out;
    }
};

// A collection whose subclass decides its stats.
class HeroStats : public StatCollection {
  public:
    // Both keys must still be free: a second call on the same collection would throw
    // ArgumentException at Health.
    void ConfigureStats() override {
        CreateStat<Vital>(StatType::Health);
        CreateStat<Attribute>(StatType::Attack);
    }
};

}  // namespace

TEST_F(StatCollectionFixture, LookupsAndCreation) {
    EXPECT_TRUE(stats.StatDict().empty());
    EXPECT_FALSE(stats.ContainStat(StatType::Attack));
    EXPECT_EQ(stats.GetStat(StatType::Attack), nullptr);

    auto attack = stats.CreateStat<Attribute>(StatType::Attack);
    auto health = stats.CreateStat<Vital>(StatType::Health);
    EXPECT_TRUE(stats.ContainStat(StatType::Attack));
    EXPECT_EQ(stats.GetStat(StatType::Attack), attack);
    EXPECT_EQ(stats.GetStat<Attribute>(StatType::Attack), attack);
    // A typed lookup succeeds when the stored object is of the requested type or derives from it,
    // and returns the same object; otherwise it yields null, as the Vital request below shows.
    EXPECT_EQ(stats.GetStat<StatModifiable>(StatType::Attack), attack);
    EXPECT_EQ(stats.GetStat<Vital>(StatType::Attack), nullptr);     // an Attribute is not a Vital
    EXPECT_EQ(stats.GetStat<Attribute>(StatType::Health), health);  // a Vital is an Attribute
    // The key is taken by a stat of a fitting type, so nothing is created. MoveSpeed on the next
    // line is free, so that call adds the third entry.
    EXPECT_EQ(stats.CreateOrGetStat<Attribute>(StatType::Attack), attack);
    auto speed = stats.CreateOrGetStat<StatModifiable>(StatType::MoveSpeed);
    ASSERT_NE(speed, nullptr);

    // An ASSERT, because the indexing below would run past the end of a shorter list. The entries
    // are expected in creation order.
    ASSERT_EQ(stats.StatDict().size(), 3u);
    EXPECT_EQ(stats.StatDict()[0].first, StatType::Attack);
    EXPECT_EQ(stats.StatDict()[1].first, StatType::Health);
    EXPECT_EQ(stats.StatDict()[2].first, StatType::MoveSpeed);
}

TEST_F(StatCollectionFixture, ADuplicateKeyFailsAndLeavesTheMapAsItWas) {
    auto attack = stats.CreateStat<Attribute>(StatType::Attack);
    EXPECT_THROW(stats.CreateStat<Attribute>(StatType::Attack), engine::ArgumentException);
    // Catches by hand to read the text, which must name the key. The type asked for differs from
    // the stored one, showing that the key alone decides what is a duplicate.
    try {
        stats.CreateStat<Stat>(StatType::Attack);
        FAIL() << "duplicate key accepted";
    } catch (const engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Attack"), std::string::npos) << e.what();
    }
    // A stat of another type under the key: GetStat<Vital> yields nothing, so it tries to create.
    EXPECT_THROW(stats.CreateOrGetStat<Vital>(StatType::Attack), engine::ArgumentException);
    // After three refused creations the single entry is still the original object, neither
    // replaced nor joined by another.
    ASSERT_EQ(stats.StatDict().size(), 1u);
    EXPECT_EQ(stats.GetStat(StatType::Attack), attack);
}

TEST_F(StatCollectionFixture, ConfigureStatsIsTheSubclassesAndNeverCalledByTheBase) {
    HeroStats hero;
    // Still empty after construction, so whoever makes a HeroStats has to call ConfigureStats
    // before using its stats.
    EXPECT_TRUE(hero.StatDict().empty());
    hero.ConfigureStats();
    EXPECT_NE(hero.GetStat<Vital>(StatType::Health), nullptr);
    EXPECT_NE(hero.GetStat<Attribute>(StatType::Attack), nullptr);
}

TEST_F(StatCollectionFixture, MissingAndUnsuitableTargetsLogAndChangeNothing) {
    stats.CreateStat<Stat>(StatType::Health);  // neither modifiable nor scalable
    struct Case {
        // Wrapped in a function so that building the table runs nothing; each call happens in the
        // loop, after the log has been cleared.
        std::function<void()> operation;
        std::string message;
    };
    // Attack stands for a missing key and Health for a stat of the wrong kind, and each operation
    // words the two differently. A key without a name is written as its number, hence "42" in the
    // last case.
    const Case cases[] = {
        {[&] { stats.AddStatModifier(StatType::Attack, mod); },
         "[Stats] Trying to add Stat Modifier to \"Attack\", but Stats does not contain that stat"},
        // The missing target is reported before the modifier is looked at.
        {[&] { stats.AddStatModifier(StatType::Attack, nullptr, true); },
         "[Stats] Trying to add Stat Modifier to \"Attack\", but Stats does not contain that stat"},
        {[&] { stats.AddStatModifier(StatType::Health, mod, true); },
         "[Stats] Trying to add Stat Modifier to non modifiable stat \"Health\""},
        {[&] { stats.RemoveStatModifier(StatType::Attack, mod); },
         "[Stats] Trying to remove Stat Modifier from \"Attack\", but StatCollection does not "
         "contain that stat"},
        {[&] { stats.RemoveStatModifier(StatType::Health, mod); },
         "[Stats] Trying to remove Stat Modifier from non modifiable stat \"Health\""},
        {[&] { stats.ClearStatModifier(StatType::Attack); },
         "[Stats] Trying to clear Stat Modifiers from \"Attack\", but StatCollection does not "
         "contain that stat"},
        {[&] { stats.ClearStatModifier(StatType::Health, true); },
         "[Stats] Trying to clear Stat Modifiers from non modifiable stat \"Health\""},
        {[&] { stats.UpdateStatModifer(StatType::Attack); },
         "[Stats] Trying to Update Stat Modifiers for \"Attack\", but StatCollection does not "
         "contain that stat"},
        {[&] { stats.UpdateStatModifer(StatType::Health); },
         "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \"Health\""},
        {[&] { stats.ScaleStat(StatType::Attack, 2); },
         "[Stats] Trying to Scale Stat for \"Attack\", but StatCollection does not contain that "
         "stat"},
        {[&] { stats.ScaleStat(StatType::Health, 2); },
         "[Stats] Trying to Scale Stat with a non scalable stat \"Health\""},
        {[&] { stats.ScaleStat(static_cast<StatType>(42), 2); },
         "[Stats] Trying to Scale Stat for \"42\", but StatCollection does not contain that stat"},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_NO_THROW(c.operation());
        EXPECT_EQ(InfoLines(), std::vector<std::string>{c.message});
        EXPECT_EQ(log.Lines().size(), 1u) << c.message;  // at information level, nothing else
    }
    EXPECT_EQ(stats.StatDict().size(), 1u);
    // A stat subscribes to a modifier when it takes it, so zero listeners shows that none of the
    // refused adds got through.
    EXPECT_EQ(mod->OnValueChange.Count(), 0u);
    EXPECT_FLOAT_EQ(stats.GetStat(StatType::Health)->StatValue(), 0);
}

TEST_F(StatCollectionFixture, ForwardedModifierChangesWaitForAnUpdateUnlessAskedFor) {
    auto attack = stats.CreateStat<Attribute>(StatType::Attack);
    auto shield = stats.CreateStat<StatModifiable>(StatType::Shield);
    stats.AddStatModifier(StatType::Attack, mod);
    EXPECT_FLOAT_EQ(attack->StatValue(), 0);
    stats.UpdateStatModifer(StatType::Attack);
    EXPECT_FLOAT_EQ(attack->StatValue(), 5);

    // The final true recomputes the stat within the call, so Shield reads 5 at once, where Attack
    // needed a separate update.
    stats.AddStatModifier(StatType::Shield, mod, true);
    EXPECT_FLOAT_EQ(shield->StatValue(), 5);

    // Removal changes only the list; the computed 5 stays until UpdateStatModifiers recomputes the
    // stats and Attack falls back to its base of 0.
    stats.RemoveStatModifier(StatType::Attack, mod);
    EXPECT_FLOAT_EQ(attack->StatValue(), 5);
    stats.UpdateStatModifiers();
    EXPECT_FLOAT_EQ(attack->StatValue(), 0);

    stats.AddStatModifier(StatType::Attack, mod, true);
    stats.ClearStatModifier(StatType::Shield);
    EXPECT_FLOAT_EQ(shield->StatValue(), 5);  // cleared, not yet updated
    // Shield's list is already empty here, yet it must still be recomputed, or its old 5 would
    // remain.
    stats.ClearStatModifiers(true);
    EXPECT_FLOAT_EQ(attack->StatValue(), 0);
    EXPECT_FLOAT_EQ(shield->StatValue(), 0);
    stats.RemoveStatModifier(StatType::Attack, mod, true);  // not held: nothing to remove
    // A modifier the stat doesn't hold is no reason to log; only a missing or unsuitable stat is.
    EXPECT_TRUE(InfoLines().empty());
}

// Plain stats sit between and after the capable ones, so the test also shows that an unsuitable
// stat doesn't stop the walk.
TEST_F(StatCollectionFixture, WholeCollectionOperationsVisitInCreationOrderAndLogPerKey) {
    auto attack = stats.CreateStat<Attribute>(StatType::Attack);
    stats.CreateStat<Stat>(StatType::Shield);
    auto health = stats.CreateStat<Vital>(StatType::Health);
    stats.CreateStat<Stat>(StatType::Cooldown);

    stats.ScaleStatCollection(5);
    EXPECT_FLOAT_EQ(attack->StatLevelValue(), 5);
    EXPECT_FLOAT_EQ(health->StatLevelValue(), 5);
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  "[Stats] Trying to Scale Stat with a non scalable stat \"Shield\"",
                  "[Stats] Trying to Scale Stat with a non scalable stat \"Cooldown\""}));

    // Drops the two scaling lines so that the next comparison sees only the update and clear
    // passes, each of which reports Shield before Cooldown.
    log.Clear();
    stats.UpdateStatModifiers();
    stats.ClearStatModifiers();
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \"Shield\"",
                  "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \"Cooldown\"",
                  "[Stats] Trying to clear Stat Modifiers from non modifiable stat \"Shield\"",
                  "[Stats] Trying to clear Stat Modifiers from non modifiable stat \"Cooldown\""}));
}

TEST_F(StatCollectionFixture, AStatCreatedDuringAWholeCollectionUpdateDoesNotBreakTheWalk) {
    auto attack = stats.CreateStat<StatModifiable>(StatType::Attack);
    int updates = 0;
    // The listener runs inside UpdateStatModifiers, while the collection is in the middle of its
    // walk. Attack has no modifiers, but an update raises the event even when the value stays the
    // same.
    attack->AddOnValueChange([&](IStatValueChange&, EmptyEventArgs&) {
        ++updates;
        // Enough new stats to make the map grow while it is being visited.
        for (int t = 10; t < 30; ++t)
            stats.CreateOrGetStat<StatModifiable>(static_cast<StatType>(t));
    });
    stats.UpdateStatModifiers();
    // Only Attack has a listener, so 1 means it was visited exactly once despite the growth.
    EXPECT_EQ(updates, 1);
    // Attack plus the twenty keys 10 to 29.
    EXPECT_EQ(stats.StatDict().size(), 21u);
}
