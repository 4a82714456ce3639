// The level solver and the content validator on small fixture levels (tests/tools/fixtures) whose
// answers are known by hand, and on the game's own six levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "tools/LevelSolver.h"
#include "tools/LevelValidator.h"

namespace {

engine::RunSettings Fixtures() {
    engine::RunSettings s;
    s.contentRoot = std::string(HARBOUR_TOOLS_FIXTURES) + "/content";
    s.randomSeed = 1;
    return s;
}

bool Has(const std::vector<tools::LevelProblem>& problems, const std::string& file,
         const std::string& object, const std::string& words) {
    for (const auto& p : problems)
        if (p.file == file && p.object == object && p.message.find(words) != std::string::npos)
            return true;
    return false;
}

std::string All(const std::vector<tools::LevelProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.Describe() + "\n";
    return out;
}

}  // namespace

// Boat A sails across the screen and is stopped by boat B, which lies across its lane; B's own way
// down is open. By hand: B down, then A right, and nothing shorter.
TEST(LevelSolverTest, FindsTheShortestSolutionOfALevelSolvedByHand) {
    engine::HeadlessRun run(Fixtures());
    const tools::SolveResult r = tools::SolveLevel("Level1");
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.required, 2);  // the fixture's level table
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[0].Describe(), "Boat B down");
    EXPECT_EQ(r.moves[1].Describe(), "Boat A right");
    EXPECT_GT(r.statesExplored, 2);
}

TEST(LevelSolverTest, SaysWhenALevelCannotBeSolved) {
    engine::HeadlessRun run(Fixtures());
    const tools::SolveResult r = tools::SolveLevel("Stuck");
    EXPECT_FALSE(r.solved);
    EXPECT_FALSE(r.exhausted);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_NE(tools::FormatResult("Stuck", r).find("cannot be solved"), std::string::npos);
}

TEST(LevelSolverTest, ASceneThatDoesNotExistIsAnError) {
    engine::HeadlessRun run(Fixtures());
    EXPECT_THROW(tools::SolveLevel("Level9"), std::runtime_error);
}

TEST(LevelValidatorTest, ACorrectLevelHasNoProblems) {
    engine::HeadlessRun run(Fixtures());
    const auto problems = tools::ValidateLevel("Level1");
    EXPECT_TRUE(problems.empty()) << All(problems);
}

TEST(LevelValidatorTest, NamesEachDefectOfABrokenLevelWithItsFileAndObject) {
    engine::HeadlessRun run(Fixtures());
    const auto problems = tools::ValidateLevel("Level2");
    const std::string scene = "Scenes/Level2.json";
    struct Case {
        std::string file, object, words;
    };
    const std::vector<Case> cases = {
        {scene, "Loose Marker", "without PathMove"},
        {scene, "Untagged Course", "lacks the tag Point"},
        {scene, "Buoy", "without the tag Block"},
        {scene, "Stray", "the board does not list"},
        {scene, "Boat A", "overlaps Boat C where they start"},
        {scene, "Thin Pier", "can pass it within one frame"},
        {scene, "Back Course", "waypoints out of order: Back 2"},
        {scene, "Back Course", "never passes a finish"},
        {scene, "Dinghy", "no course it can reach"},
        {"Configuration/LevelData.csv", "", "no row for level 2"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Has(problems, c.file, c.object, c.words))
            << c.object << ": " << c.words << "\nfound:\n"
            << All(problems);
    EXPECT_FALSE(Has(problems, scene, "Boat B", "")) << "Boat B is sound";
}

// A boat that stands nowhere (3.4e38 units out) is the one problem: the position is reported once,
// first, and nothing that only follows from it (every wall "too thin" beside the boat's hull, a
// lane that meets nothing) is blamed on the walls and finishes.
TEST(LevelValidatorTest, ABoatThatStandsNowhereIsReportedFirstAndOnce) {
    engine::HeadlessRun run(Fixtures());
    const auto problems = tools::ValidateLevel("FarBoat");
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    EXPECT_EQ(problems[0].object, "Boat B");
    EXPECT_NE(problems[0].message.find("its position (3.4e+38, 0, 0) is no place on the board"),
              std::string::npos)
        << problems[0].message;
}

TEST(LevelValidatorTest, PathsThatDoNotResolveAreNamed) {
    engine::HeadlessRun run(Fixtures());
    const auto problems = tools::ValidateLevel("BadPaths");
    const std::string scene = "Scenes/BadPaths.json";
    EXPECT_TRUE(Has(problems, scene, "Ghost", "'Prefabs/Boats/Nowhere' does not resolve"))
        << All(problems);
    EXPECT_TRUE(Has(problems, scene, "Board", "LevelManager.coin")) << All(problems);
}

// The game's levels: every one is sound, and swiping the boats in list order without thought
// (each once, toward whichever end lets it out) does not clear any of them.
TEST(GameLevelsTest, NoLevelIsClearedBySwipingTheBoatsInListOrder) {
    for (int n = 1; n <= 6; ++n) {
        const std::string scene = "Level" + std::to_string(n);
        engine::HeadlessRun run;
        run.Platform().SetKeepAudio(false);
        const auto problems = tools::ValidateLevel(scene);
        EXPECT_TRUE(problems.empty()) << All(problems);
        const auto required = tools::RequiredExits(n);
        ASSERT_TRUE(required) << scene;
        EXPECT_LT(tools::ExitsInListOrder(scene), *required) << scene;
    }
}

// The win window schedules the next level as it closes; only a closing fade longer than that delay
// keeps it active long enough for the level to come.
TEST(LevelValidatorTest, AWindowMustFadeOutForLongerThanTheWorkItSchedulesAsItCloses) {
    engine::HeadlessRun run(Fixtures());
    struct Case {
        const char* screen;
        bool problem;
    };
    const Case cases[] = {
        {"Prefabs/Screens/ShortWin", true},    // 0.5 s against the 1 s wait
        {"Prefabs/Screens/EvenWin", true},     // exactly 1 s: deactivated as the wait ends
        {"Prefabs/Screens/LongWin", false},    // 1.5 s
        {"Prefabs/Screens/QuickLose", false},  // schedules nothing
    };
    for (const Case& c : cases) {
        const auto problems = tools::ValidateWindow(c.screen);
        EXPECT_EQ(!problems.empty(), c.problem) << c.screen << "\n" << All(problems);
    }
    const auto shortWin = tools::ValidateWindow("Prefabs/Screens/ShortWin");
    EXPECT_TRUE(Has(shortWin, "Prefabs/Screens/ShortWin.json", "ShortWin",
                    "give it a closeTransition above 1 s"))
        << All(shortWin);
    EXPECT_FALSE(tools::ValidateWindow("Prefabs/Screens/Missing").empty());
}

TEST(LevelValidatorTest, TheGamesWindowsFadeOutLongEnough) {
    engine::HeadlessRun run;
    for (const char* screen : {"Prefabs/Screens/WinWindow", "Prefabs/Screens/LoseWindow",
                               "Prefabs/Screens/LanguageMenu"}) {
        const auto problems = tools::ValidateWindow(screen);
        EXPECT_TRUE(problems.empty()) << All(problems);
    }
}
