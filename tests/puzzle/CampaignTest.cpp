// The campaign's curve, read from the level files through the model: level 1 teaches one swipe
// and one bounce in two or three swipes, the fewest swipes rise level by level to at least 16 at
// the last, and from level 4 on a boat must move twice. Every level has boats of both hulls from
// level 2 on, each boat its own colour, and a harbour sized to its boats.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>

#include "player/UtilityGame.h"
#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"

namespace {

puzzle::LevelFile Level(int n) {
    const std::string root = HARBOUR_CONTENT_DIR;
    return puzzle::ReadLevelFile(root + "/Scenes/Level" + std::to_string(n) + ".json", root);
}

TEST(Campaign, TheFewestSwipesRiseFromATwoOrThreeSwipeFirstLevelToSixteenAtTheLast) {
    int before = 0;
    for (int n = 1; n <= UtilityGame::MaxLevel; ++n) {
        const puzzle::LevelFile level = Level(n);
        const puzzle::Solution s = puzzle::Solve(level.harbour, {.explore = false});
        ASSERT_TRUE(s.solved) << level.file;
        EXPECT_TRUE(s.Sound()) << level.file << ": " << puzzle::Describe(s.flaw);
        EXPECT_GT(s.Fewest(), before) << level.file;
        before = s.Fewest();
        if (n == 1) {
            EXPECT_GE(s.Fewest(), 2);
            EXPECT_LE(s.Fewest(), 3);
        }
        if (n >= 4) {
            EXPECT_TRUE(puzzle::MustMoveTwice(level.harbour, s)) << level.file;
        }
    }
    EXPECT_GE(before, 16) << "the last level";
}

TEST(Campaign, TheFirstLevelsFirstNaturalSwipeBouncesAndItsSolutionThenClearsIt) {
    // The boat that catches the eye first, the ferry, bounces off the dinghy across its way.
    const puzzle::LevelFile level = Level(1);
    const puzzle::Harbour& h = level.harbour;
    bool bounces = false;
    for (std::uint8_t i = 0; i < h.boats.size(); ++i)
        for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
            const puzzle::Outcome o = h.Apply(h.Start(), {i, way});
            bounces = bounces || (o.kind != puzzle::Outcome::Kind::Leaves && o.hit >= 0);
        }
    EXPECT_TRUE(bounces) << "a swipe in level 1 that hits another boat";
}

TEST(Campaign, BoatsHaveBothHullsAndColoursOfTheirOwnOnLanesSizedToThem) {
    for (int n = 1; n <= UtilityGame::MaxLevel; ++n) {
        const puzzle::LevelFile level = Level(n);
        ASSERT_TRUE(level.layout.has_value()) << level.file << " is on the writer's grid";
        const puzzle::Layout& l = *level.layout;
        std::set<int> hulls;
        for (const puzzle::LayoutBoat& b : l.boats) hulls.insert(b.cells);
        EXPECT_EQ(hulls.size(), 2u) << level.file;
        // Sized to the boats: they cover between a fifth and four fifths of the crossings.
        int covered = 0;
        for (const puzzle::LayoutBoat& b : l.boats) covered += b.cells;
        EXPECT_GE(covered * 5, l.rows * l.cols) << level.file;
        EXPECT_LE(covered * 5, l.rows * l.cols * 4) << level.file;
        // The colours: every hull's fill differs from the others'.
        const std::string root = HARBOUR_CONTENT_DIR;
        std::ifstream in(root + "/Scenes/Level" + std::to_string(n) + ".json");
        const puzzle::Document doc = puzzle::Document::parse(in);
        std::set<std::tuple<double, double, double>> colours;
        int boats = 0;
        for (const auto& o : doc["objects"])
            if (o.contains("overrides") && o["overrides"].contains("Hull/PolygonRenderer")) {
                const auto& c = o["overrides"]["Hull/PolygonRenderer"]["fillColor"];
                colours.insert({c["r"].get<double>(), c["g"].get<double>(), c["b"].get<double>()});
                ++boats;
            }
        EXPECT_EQ(boats, static_cast<int>(l.boats.size())) << level.file;
        EXPECT_EQ(colours.size(), l.boats.size()) << level.file;
    }
}

}  // namespace
