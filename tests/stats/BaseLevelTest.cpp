// The entity level: capped steps, carried-over experience, and the order of events within one
// operation. The component is made from a prefab document, as a scene would make it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "stats/BaseLevel.h"

// Each level's bar is 100 × the level (kept within the int range for the far end of it).
class HundredPerLevel : public BaseLevel {
  public:
    int GetExpRequiredForLevel(int level) override {
        // The product is formed in 64 bits because 100 × level leaves the int range above level
        // 21474836; it is cut to the int maximum before it is narrowed. Levels 1 to 3, used by
        // most cases, have bars of 100, 200 and 300.
        return static_cast<int>(
            std::min<std::int64_t>(100LL * level, std::numeric_limits<int>::max()));
    }
};

// Registers the component under the type name that the prefab document uses. Base brings in the
// fields of BaseLevel; without it the level and its two limits in the document would have no
// registered field to go to.
HARBOUR_COMPONENT(HundredPerLevel) {
    r.Base<BaseLevel>();
}

namespace {

// Joins the three numbers into the text of one object with one component and parses the result.
// The field names have to match the registered ones exactly, leading underscore included.
engine::Json EntityDocument(int level, int levelMin, int levelMax) {
    return engine::Json::parse(R"({"objects": [{"id": 1, "name": "Hero", "components": [
        {"type": "HundredPerLevel", "fields": {"_Level": )" +
                               std::to_string(level) + R"(, "_LevelMin": )" +
                               std::to_string(levelMin) + R"(, "_LevelMax": )" +
                               std::to_string(levelMax) + "}}]}]}");
}

// Holds one entity and the journal that its event handlers write, so a test can compare a whole
// operation with a list of short texts.
struct BaseLevelFixture : ::testing::Test {
    engine::HeadlessRun run;
    HundredPerLevel* entity = nullptr;
    std::vector<std::string> events;

    // An entity at level 1 (bar 100) between levels 1 and 3, with every event journalled.
    void SetUp() override { Make(1, 1, 3); }

    // Can be called again within a test to put another entity in place. The handlers capture the
    // fixture and compare the sender with the current entity, so an earlier entity must not raise
    // events afterwards: they would land in the same journal and fail the sender check.
    void Make(int level, int levelMin, int levelMax) {
        auto& object =
            engine::Prefab("Tests/Hero", EntityDocument(level, levelMin, levelMax)).Instantiate();
        entity = object.GetComponent<HundredPerLevel>();
        ASSERT_NE(entity, nullptr);
        // Drops what an earlier entity of the same test has written.
        events.clear();
        // The three level events share one argument type, so one factory serves them all and only
        // the leading word differs, as in "up 1->2". The word is a string literal, so the pointer
        // that the handler keeps stays valid.
        auto journal = [this](const char* kind) {
            return [this, kind](BaseLevel& sender, LevelChangeEventArgs& e) {
                EXPECT_EQ(&sender, entity);
                events.push_back(std::string(kind) + " " + std::to_string(e.OldLevel) + "->" +
                                 std::to_string(e.NewLevel));
            };
        };
        // A loss comes through the same event with a negative amount, so taking 80 away is written
        // as "gain -80".
        entity->OnEntityExpGain.Add([this](BaseLevel& sender, ExpGainEventArgs& e) {
            EXPECT_EQ(&sender, entity);
            events.push_back("gain " + std::to_string(e.ExpGained));
        });
        entity->OnEntityLevelUp.Add(journal("up"));
        entity->OnEntityLevelDown.Add(journal("down"));
        entity->OnEntityLevelChange.Add(journal("change"));
    }

    // Puts the entity at `level` with that level's bar and `exp`, without events.
    void Place(int level, int exp) {
        // These setters neither check nor notify, so states that an operation would settle at once
        // can be set up too, such as 120 experience on a bar of 100. The bar is set along with the
        // level so that the two agree.
        entity->Level(level);
        entity->ExpRequired(entity->GetExpRequiredForLevel(level));
        entity->ExpCurrent(exp);
    }
};

}  // namespace

TEST_F(BaseLevelFixture, CreationTakesTheConfiguredLevelAndFillsInItsBar) {
    EXPECT_EQ(entity->Level(), 1);
    EXPECT_EQ(entity->LevelMin(), 1);
    EXPECT_EQ(entity->LevelMax(), 3);
    EXPECT_EQ(entity->ExpCurrent(), 0);
    // The document gives no bar; the 100 comes from asking GetExpRequiredForLevel for level 1
    // during creation.
    EXPECT_EQ(entity->ExpRequired(), 100);

    // Starts at level 2 with a minimum of 0, so a bar of 200 shows that the configured level is
    // used and not the lower limit.
    Make(2, 0, 5);
    EXPECT_EQ(entity->ExpRequired(), 200);

    // The settings are registered in declaration order and inherited by the subclass.
    const auto* type = engine::Fields::Of<HundredPerLevel>();
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (auto& f : type->fields) names.push_back(f.name);
    // The whole list is compared, so an added, missing or reordered field fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"_Level", "_LevelMin", "_LevelMax"}));
}

// Added straight to an object without a document, so the component's own defaults show. At level 0
// the bar is 100 × 0 = 0.
TEST_F(BaseLevelFixture, DefaultsWhenTheSetUpGivesNone) {
    auto& object = engine::SceneObject::Create("Plain");
    auto& plain = object.AddComponent<HundredPerLevel>();
    EXPECT_EQ(plain.Level(), 0);
    EXPECT_EQ(plain.LevelMin(), 0);
    EXPECT_EQ(plain.LevelMax(), 100);
    EXPECT_EQ(plain.ExpRequired(), 0);
}

// One row of the table: the state to start from, a single operation, the complete journal it must
// leave and the state at the end. The name also becomes part of the test's name, where GoogleTest
// accepts only letters, digits and underscores.
struct LevelCase {
    const char* name;
    int level;
    int exp;
    std::function<void(BaseLevel&)> operation;
    std::vector<std::string> events;
    int endLevel;
    int endExp;
    int endRequired;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stand beside
// LevelCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

// Inherits the fixture's SetUp, so each row runs on a newly made entity with limits 1 and 3 and an
// empty journal.
class BaseLevelCases : public BaseLevelFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BaseLevelCases, StepsExperienceAndEventsInOrder) {
    const auto& c = GetParam();
    Place(c.level, c.exp);
    c.operation(*entity);
    // Comparing the whole journal checks the order and also that nothing further was raised.
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(entity->Level(), c.endLevel);
    EXPECT_EQ(entity->ExpCurrent(), c.endExp);
    EXPECT_EQ(entity->ExpRequired(), c.endRequired);
}

constexpr int kIntMax = std::numeric_limits<int>::max();

// A gain is reported first, then the experience is settled bar by bar with one up or down for each
// step, and a single change closes the operation if the level differs from the start. From level
// 1, a gain of 450 pays bars of 100 and 200 and leaves 150 at level 3. A loss of 80 from 50 at
// level 2 leaves -30, which level 1's bar of 100 turns into 70. At a limit the step is still
// reported, as 3->3 or 1->1, and the experience becomes the full bar or 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseLevelCases,
    ::testing::Values(
        LevelCase{"GainCarriesTheSurplusOver",
                  1,
                  0,
                  [](BaseLevel& e) { e.ModifyExp(250); },
                  {"gain 250", "up 1->2", "change 1->2"},
                  2,
                  150,
                  200},
        LevelCase{"GainOverTwoBars",
                  1,
                  0,
                  [](BaseLevel& e) { e.ModifyExp(450); },
                  {"gain 450", "up 1->2", "up 2->3", "change 1->3"},
                  3,
                  150,
                  300},
        LevelCase{"GainAtTheTopIsACappedStep",
                  3,
                  290,
                  [](BaseLevel& e) { e.ModifyExp(20); },
                  {"gain 20", "up 3->3"},
                  3,
                  300,
                  300},
        LevelCase{"LaterGainsAtTheTopDoTheSame",
                  3,
                  300,
                  [](BaseLevel& e) { e.ModifyExp(5); },
                  {"gain 5", "up 3->3"},
                  3,
                  300,
                  300},
        // The surplus that reaches the top bar exactly still takes the capped step.
        LevelCase{"ReachingTheTopWithAFullBar",
                  2,
                  0,
                  [](BaseLevel& e) { e.ModifyExp(550); },
                  {"gain 550", "up 2->3", "up 3->3", "change 2->3"},
                  3,
                  300,
                  300},
        LevelCase{"LossTakesFromTheBarBelow",
                  2,
                  50,
                  [](BaseLevel& e) { e.ModifyExp(-80); },
                  {"gain -80", "down 2->1", "change 2->1"},
                  1,
                  70,
                  100},
        LevelCase{"LossOverTwoBars",
                  3,
                  10,
                  [](BaseLevel& e) { e.ModifyExp(-250); },
                  {"gain -250", "down 3->2", "down 2->1", "change 3->1"},
                  1,
                  60,
                  100},
        LevelCase{"LossAtTheBottomIsACappedStep",
                  1,
                  10,
                  [](BaseLevel& e) { e.ModifyExp(-50); },
                  {"gain -50", "down 1->1"},
                  1,
                  0,
                  100},
        LevelCase{"GainWithinTheBar",
                  1,
                  10,
                  [](BaseLevel& e) { e.ModifyExp(89); },
                  {"gain 89"},
                  1,
                  99,
                  100},
        // A gain that does not fit in an int saturates instead of wrapping into a loss.
        LevelCase{
            "HugeGainSaturates",
            1,
            50,
            [](BaseLevel& e) { e.ModifyExp(kIntMax); },
            {"gain " + std::to_string(kIntMax), "up 1->2", "up 2->3", "up 3->3", "change 1->3"},
            3,
            300,
            300},
        LevelCase{"SetCurrentExpReportsTheDifference",
                  1,
                  50,
                  [](BaseLevel& e) { e.SetCurrentExp(350); },
                  {"gain 300", "up 1->2", "up 2->3", "change 1->3"},
                  3,
                  50,
                  300},
        LevelCase{"SetCurrentExpNegative",
                  2,
                  120,
                  [](BaseLevel& e) { e.SetCurrentExp(-1); },
                  {"gain -121", "down 2->1", "change 2->1"},
                  1,
                  99,
                  100},
        LevelCase{"SetLevelClearsExperience",
                  1,
                  40,
                  [](BaseLevel& e) { e.SetLevel(2); },
                  {"gain -40", "change 1->2"},
                  2,
                  0,
                  200},
        LevelCase{"SetLevelWithoutBounds",
                  1,
                  40,
                  [](BaseLevel& e) { e.SetLevel(7); },
                  {"gain -40", "change 1->7"},
                  7,
                  0,
                  700},
        // SetCurrentExp(0) reports its gain even when there was nothing to clear.
        LevelCase{"SetLevelWithoutExperienceStillReportsAGain",
                  1,
                  0,
                  [](BaseLevel& e) { e.SetLevel(3); },
                  {"gain 0", "change 1->3"},
                  3,
                  0,
                  300},
        LevelCase{"SetLevelToTheSameLevel",
                  2,
                  40,
                  [](BaseLevel& e) { e.SetLevel(2); },
                  {"gain -40"},
                  2,
                  0,
                  200},
        // Without clearing, the experience is checked alone: steps, but no change of its own.
        LevelCase{"SetLevelKeepingExperience",
                  3,
                  250,
                  [](BaseLevel& e) { e.SetLevel(1, false); },
                  {"up 1->2", "change 3->2"},
                  2,
                  150,
                  200},
        LevelCase{"IncreaseKeepsExperience",
                  1,
                  40,
                  [](BaseLevel& e) { e.IncreaseCurrentLevel(); },
                  {"up 1->2", "change 1->2"},
                  2,
                  40,
                  200},
        LevelCase{"IncreaseAtTheTopFillsTheBar",
                  3,
                  40,
                  [](BaseLevel& e) { e.IncreaseCurrentLevel(); },
                  {"up 3->3"},
                  3,
                  300,
                  300},
        LevelCase{"DecreaseKeepsExperience",
                  2,
                  40,
                  [](BaseLevel& e) { e.DecreaseCurrentLevel(); },
                  {"down 2->1", "change 2->1"},
                  1,
                  40,
                  100},
        LevelCase{"DecreaseAtTheBottomEmptiesTheBar",
                  1,
                  40,
                  [](BaseLevel& e) { e.DecreaseCurrentLevel(); },
                  {"down 1->1"},
                  1,
                  0,
                  100},
        LevelCase{"CheckAlone",
                  1,
                  120,
                  [](BaseLevel& e) { e.CheckCurrentExp(); },
                  {"up 1->2", "change 1->2"},
                  2,
                  20,
                  200}),
    [](const auto& info) { return std::string(info.param.name); });

// The setters store what they are given without limiting, recomputing or checking one value
// against another: level 9 is above the maximum of 3, the experience is negative, and the minimum
// ends up above the maximum.
TEST_F(BaseLevelFixture, PropertySettersStorePlainly) {
    entity->Level(9);
    entity->ExpCurrent(-5);
    entity->ExpRequired(1);
    entity->LevelMin(4);
    entity->LevelMax(2);
    // Nothing is reported, whereas SetLevel and SetCurrentExp do raise events. Code that uses
    // these setters has to bring the bar into line itself.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(entity->Level(), 9);
    EXPECT_EQ(entity->ExpCurrent(), -5);
    EXPECT_EQ(entity->ExpRequired(), 1);
    EXPECT_EQ(entity->LevelMin(), 4);
    EXPECT_EQ(entity->LevelMax(), 2);
}

TEST_F(BaseLevelFixture, AStepFromBeyondTheBoundsLandsOnTheBound) {
    // A level set above the maximum by hand: the next step up is capped to LevelMax.
    Place(6, 0);
    entity->IncreaseCurrentLevel();
    // 6 + 1 is held to the maximum of 3, so a step up can lower the level. It is still reported as
    // up, and change follows because 6 and 3 differ.
    EXPECT_EQ(events, (std::vector<std::string>{"up 6->3", "change 6->3"}));
    // A step that meets the limit fills the bar, here level 3's 300, although the experience was
    // 0.
    EXPECT_EQ(entity->ExpCurrent(), 300);

    // The top of the int range does not wrap round when stepped up from.
    events.clear();
    // The limit is raised to the int maximum so that it no longer cuts the step short. Adding 1 to
    // that level would overflow a signed int, which is undefined in C++, so the bound has to be
    // applied without forming the sum in int.
    entity->LevelMax(kIntMax);
    Place(kIntMax, 0);
    entity->IncreaseCurrentLevel();
    EXPECT_EQ(entity->Level(), kIntMax);
    // The level stays where it was, so the capped step is reported but no change follows.
    EXPECT_EQ(events, (std::vector<std::string>{"up " + std::to_string(kIntMax) + "->" +
                                                std::to_string(kIntMax)}));
}

// The table above fixes the order of the events; here each handler reads the entity while its
// event is running. That matters to listeners such as a display, which take the values from the
// entity and not from the arguments.
TEST_F(BaseLevelFixture, EachEventSeesTheStateOfItsStep) {
    // Level, experience and bar as each handler sees them: the gain after the experience has
    // changed, each step after its bar (and a capped step's experience) are in place.
    std::vector<std::string> seen;
    auto state = [this](const char* kind) {
        // The brackets are needed: they make the right side a std::string first, as two C strings
        // cannot be added. A result reads "gain L1 450/100".
        return kind +
               (" L" + std::to_string(entity->Level()) + " " +
                std::to_string(entity->ExpCurrent()) + "/" + std::to_string(entity->ExpRequired()));
    };
    // These handlers refer to local variables of the test, so no event may be raised on the entity
    // after the body has returned. They run in addition to the fixture's own journal handlers.
    entity->OnEntityExpGain.Add(
        [&](BaseLevel&, ExpGainEventArgs&) { seen.push_back(state("gain")); });
    entity->OnEntityLevelUp.Add(
        [&](BaseLevel&, LevelChangeEventArgs&) { seen.push_back(state("up")); });
    entity->OnEntityLevelDown.Add(
        [&](BaseLevel&, LevelChangeEventArgs&) { seen.push_back(state("down")); });
    entity->OnEntityLevelChange.Add(
        [&](BaseLevel&, LevelChangeEventArgs&) { seen.push_back(state("change")); });

    struct Case {
        int level;
        int exp;
        std::function<void()> operation;
        std::vector<std::string> seen;
    };
    // For 450 at level 1, the gain sees 450 on a bar of 100, the first step sees 350 of 200, the
    // second 150 of 300, and change sees that same final state. A gain handler can therefore meet
    // experience above the bar, as with 310/300, or below zero, as with -30/200, because the steps
    // that settle it come later.
    const Case cases[] = {
        {1,
         0,
         [&] { entity->ModifyExp(450); },
         {"gain L1 450/100", "up L2 350/200", "up L3 150/300", "change L3 150/300"}},
        {3, 290, [&] { entity->ModifyExp(20); }, {"gain L3 310/300", "up L3 300/300"}},
        {2,
         50,
         [&] { entity->ModifyExp(-80); },
         {"gain L2 -30/200", "down L1 70/100", "change L1 70/100"}},
        {1, 10, [&] { entity->ModifyExp(-50); }, {"gain L1 -40/100", "down L1 0/100"}},
        // The new level and its bar are in place before the experience is cleared.
        {1, 40, [&] { entity->SetLevel(2); }, {"gain L2 0/200", "change L2 0/200"}},
    };
    for (const auto& c : cases) {
        Place(c.level, c.exp);
        // The list is shared by all rows, so the previous row's entries have to go before the
        // operation runs; Place itself adds none.
        seen.clear();
        c.operation();
        EXPECT_EQ(seen, c.seen) << "from level " << c.level << " with " << c.exp;
    }
}
