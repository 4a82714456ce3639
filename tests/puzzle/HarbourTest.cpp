// The harbour model: what one swipe does (where a boat stops, its slide back, whether it
// leaves), the swipes whose outcome a frame rate could change, and level files written from a
// layout and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "puzzle/Harbour.h"
#include "puzzle/Layout.h"
#include "puzzle/LevelDocument.h"

namespace {

using puzzle::Axis;
using puzzle::Box;
using puzzle::Flaw;
using puzzle::Layout;
using puzzle::LayoutBoat;
using puzzle::Outcome;
using puzzle::Side;

// Aggregate order is axis, lane, first cell, cell count. For a row boat the lane is the row, so
// RowBoat(0, 1, 2) lies in row 0 over columns 1 and 2.
LayoutBoat RowBoat(int row, int col, int cells = 1) {
    return {Axis::Row, row, col, cells, {}};
}
// The lane comes first here too, so the arguments are column then row, the reverse of RowBoat:
// ColumnBoat(2, 1) stands in column 2 at row 1.
LayoutBoat ColumnBoat(int col, int row, int cells = 1) {
    return {Axis::Column, col, row, cells, {}};
}

// A harbour with open water (quarter units): an area 80 long, lane x = 0, and what each case
// puts in it.
puzzle::Harbour Open(std::vector<puzzle::Boat> boats, std::vector<Box> blocks) {
    puzzle::Harbour h;
    // The x range comes first, then z. Row boats travel along z, so a hull starting at 0 and
    // swiped forward has 20 quarters to the area's edge, and only the given blocks and boats can
    // stop it.
    h.area = {{-40, 40}, {-40, 20}};
    h.blocks = std::move(blocks);
    h.boats = std::move(boats);
    // Prepare runs last, when the area, blocks and boats are all in place.
    h.Prepare();
    return h;
}
// The start is the hull's centre along its axis and the fixed 4 is its width. A default hull at 0
// therefore spans -2 to 2 both along and across its lane, and the distances in the cases below
// count from those faces.
puzzle::Boat Hull(Axis axis, puzzle::Coord lane, puzzle::Coord start, puzzle::Coord length = 4) {
    return {"Boat", axis, lane, length, 4, start};
}
Box Rock(puzzle::Coord x0, puzzle::Coord x1, puzzle::Coord z0, puzzle::Coord z1) {
    return {{x0, x1}, {z0, z1}};
}

TEST(HarbourSwipe, ABoatStopsOnTheCrossingNextToWhatItHitsAndLeavesThroughAnOpenEnd) {
    // Three by three lanes; the crossings are two units (8 quarters) apart.
    Layout l = Layout::Empty(3, 3);
    // The list order gives the boat numbers used in the swipes: 0 is the boat in row 1, 1 the one
    // in column 2, and 2 the long hull over columns 1 and 2 of row 0.
    l.boats = {RowBoat(1, 0), ColumnBoat(2, 1), RowBoat(0, 1, 2)};
    l.SetExit(Side::Top, 2, true);
    const puzzle::Harbour h = l.ToHarbour();
    const puzzle::State s = h.Start();
    struct Case {
        const char* what;
        int boat, way;
        Outcome::Kind kind;
        puzzle::Coord rest;
    };
    // Way 1 runs towards higher columns or rows, -1 towards lower ones. A boat over one cell rests
    // on a crossing; a hull over two rests with its centre midway between them, hence the average
    // of ColZ(0) and ColZ(1).
    const std::vector<Case> cases = {
        {"a boat sails to the boat across its lane and rests on the crossing before it", 0, 1,
         Outcome::Kind::Stops, l.ColZ(1)},
        {"a boat against the wall touches it and slides back to where it was", 0, -1,
         Outcome::Kind::Stays, l.ColZ(0)},
        {"a boat blocked by a long hull across its column stays", 1, -1, Outcome::Kind::Stays,
         l.RowX(1)},
        {"a boat sails down to the wall", 1, 1, Outcome::Kind::Stops, l.RowX(2)},
        {"a long hull sails to the wall and covers the two crossings before it", 2, -1,
         Outcome::Kind::Stops, (l.ColZ(0) + l.ColZ(1)) / 2},
    };
    // Each swipe is applied to the same start state, so no case depends on the ones before it.
    for (const Case& c : cases) {
        const Outcome o =
            h.Apply(s, {static_cast<std::uint8_t>(c.boat), static_cast<std::int8_t>(c.way)});
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(o.rest, c.rest) << c.what;
        EXPECT_EQ(o.flaw, Flaw::None) << c.what;
    }
    // Once the long hull has gone left, the column is open to its exit at the top.
    const puzzle::Swipe left{2, -1};
    // After needs the outcome that Apply gave for the same state and swipe, so the two calls are
    // paired here and below. With the long hull over columns 0 and 1, nothing is left between boat
    // 1 and the top of column 2.
    const puzzle::State after = h.After(s, left, h.Apply(s, left));
    EXPECT_EQ(h.Apply(after, {1, -1}).kind, Outcome::Kind::Leaves);
    EXPECT_EQ(h.LeftCount(h.After(after, {1, -1}, h.Apply(after, {1, -1}))), 1);
}

TEST(HarbourSwipe, TheSlideBackIsOneUnitFromWhereTheHullFirstTouches) {
    // A boat one unit long at z = 0 (quarters), a rock whose near face is 10 ahead: it touches
    // after 10 and rests 4 short of that, at 6. A rock 2 ahead: it touches after 2 and slides
    // back past its start, to -2.
    for (const auto& [face, rest] : std::vector<std::pair<int, int>>{{12, 6}, {4, -2}}) {
        // The hull's front is 2 ahead of its centre, so a face at 12 is met after 10 quarters and
        // a face at 4 after 2. The second case still counts as Stops, because the boat ends at -2
        // and not where it began.
        const puzzle::Harbour h = Open({Hull(Axis::Row, 0, 0)}, {Rock(-4, 4, face, face + 4)});
        const Outcome o = h.Apply(h.Start(), {0, 1});
        EXPECT_EQ(o.kind, Outcome::Kind::Stops) << face;
        EXPECT_EQ(o.rest, rest) << face;
        EXPECT_EQ(o.hit, -1) << "the first block";
    }
}

TEST(HarbourSwipe, SwipesWhoseOutcomeAFrameRateCouldChangeAreFlawed) {
    struct Case {
        const char* what;
        puzzle::Harbour harbour;
        Flaw flaw;
        Outcome::Kind kind;
    };
    // The numbers follow from a hull spanning -2 to 2. The two crossing hulls both show a face at
    // 8, met after 6. In the jammed case the front touches after 1 and the slide of 4 would take
    // the back to -5, past the rock face at -3. The sensor, reaching 1 behind the centre, clears
    // the edge at 20 after 21 quarters: a rock face at 23 is touched after 21 as well, a tie,
    // while one at 24 is touched only after 22.
    const std::vector<Case> cases = {
        // The engine reports no new contact with what already touches: the boat sails through.
        {"already touching the boat ahead",
         Open({Hull(Axis::Row, 0, 0), Hull(Axis::Row, 0, 4)}, {}), Flaw::Touching,
         Outcome::Kind::Leaves},
        // Both are met in the same frame at any rate; the board slides back from the first.
        {"two hulls across the lane met at the same point",
         Open({Hull(Axis::Row, 0, 0), Hull(Axis::Column, 10, -3), Hull(Axis::Column, 10, 3)}, {}),
         Flaw::None, Outcome::Kind::Stops},
        {"a rock that only touches the lane's edge",
         Open({Hull(Axis::Row, 0, 0)}, {Rock(2, 6, 8, 12)}), Flaw::Grazing, Outcome::Kind::Stops},
        {"the slide back runs into a rock behind",
         Open({Hull(Axis::Row, 0, 0)}, {Rock(-4, 4, 3, 7), Rock(-4, 4, -7, -3)}), Flaw::Jammed,
         Outcome::Kind::Stops},
        {"touching a rock on the frame the sensor leaves (area edge 20, sensor half 1)",
         Open({Hull(Axis::Row, 0, 0)}, {Rock(-4, 4, 23, 27)}), Flaw::ExitTie, Outcome::Kind::Stops},
        {"a rock one quarter further: the sensor leaves first",
         Open({Hull(Axis::Row, 0, 0)}, {Rock(-4, 4, 24, 28)}), Flaw::None, Outcome::Kind::Leaves},
        {"a rock a quarter clear of the lane's edge is passed",
         Open({Hull(Axis::Row, 0, 0)}, {Rock(3, 7, 8, 12)}), Flaw::None, Outcome::Kind::Leaves},
    };
    for (const Case& c : cases) {
        // Every case swipes boat 0 forward, so the boat under test must be the first in its list.
        const Outcome o = c.harbour.Apply(c.harbour.Start(), {0, 1});
        EXPECT_EQ(o.flaw, c.flaw) << c.what << ": " << puzzle::Describe(o.flaw);
        EXPECT_EQ(o.kind, c.kind) << c.what;
    }
}

TEST(HarbourSwipe, StatesCompareAndHashByEveryBoat) {
    Layout l = Layout::Empty(3, 3);
    l.boats = {RowBoat(0, 0), RowBoat(2, 0)};
    const puzzle::Harbour h = l.ToHarbour();
    const puzzle::State a = h.Start();
    puzzle::State b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    // Only the second boat changes, so a comparison or hash that looked at the first boat alone
    // would fail here.
    b.at[1] = puzzle::State::kGone;
    EXPECT_NE(a, b);
    EXPECT_NE(a.Hash(), b.Hash());
    EXPECT_EQ(h.LeftCount(b), 1);
}

TEST(HarbourProblems, BoatsThatTouchOrStartOutsideAreNamed) {
    // Two hulls of length 4 centred at 0 and 4 share the face at 2, which already counts as
    // touching.
    const puzzle::Harbour touching = Open({Hull(Axis::Row, 0, 0), Hull(Axis::Row, 0, 4)}, {});
    // The assertion ends the test on an empty list, before the first problem is read from it.
    ASSERT_FALSE(touching.Problems().empty());
    EXPECT_NE(touching.Problems()[0].find("touches"), std::string::npos);
    // Centred at 30, the hull spans 28 to 32, wholly beyond the area's edge at 20.
    const puzzle::Harbour outside = Open({Hull(Axis::Row, 0, 30)}, {});
    ASSERT_FALSE(outside.Problems().empty());
    EXPECT_NE(outside.Problems()[0].find("outside"), std::string::npos);
    EXPECT_TRUE(Open({Hull(Axis::Row, 0, 0)}, {}).Problems().empty());
}

// ---------------------------------------------------------------- level files

std::vector<Box> Sorted(std::vector<Box> v) {
    // All four edges take part in the order, so two lists holding the same boxes sort alike and
    // can be compared whatever order they were built in.
    std::sort(v.begin(), v.end(), [](const Box& a, const Box& b) {
        return std::tie(a.x.lo, a.x.hi, a.z.lo, a.z.hi) < std::tie(b.x.lo, b.x.hi, b.z.lo, b.z.hi);
    });
    return v;
}

// Four rows by three columns, with both axes, both hull lengths, a rock and an exit on each side,
// so that a round trip exercises each of them. No two pieces share a cell. The fault cases below
// rely on the second boat being Boat B.
Layout Sample() {
    Layout l = Layout::Empty(4, 3);
    l.boats = {RowBoat(0, 0, 2), ColumnBoat(2, 1, 2), RowBoat(3, 1), ColumnBoat(0, 2)};
    l.rocks = {{1, 1}};
    l.SetExit(Side::Right, 0, true);
    l.SetExit(Side::Bottom, 2, true);
    l.SetExit(Side::Left, 3, true);
    l.SetExit(Side::Top, 0, true);
    return l;
}

TEST(LevelDocument, AFileWrittenFromALayoutReadsBackAsTheSameHarbourAndLayout) {
    const Layout l = Sample();
    const puzzle::LevelFile read =
        puzzle::ReadLevel(puzzle::WriteLevel(l), "Scenes/Sample.json", HARBOUR_CONTENT_DIR);
    const puzzle::Harbour want = l.ToHarbour();
    EXPECT_EQ(read.harbour.area, want.area);
    EXPECT_EQ(Sorted(read.harbour.blocks), Sorted(want.blocks));
    // Boats are matched by index, unlike the blocks, so their order must survive the file. Unequal
    // counts end the test before the loop can index past the shorter list.
    ASSERT_EQ(read.harbour.boats.size(), want.boats.size());
    for (std::size_t i = 0; i < want.boats.size(); ++i) {
        const puzzle::Boat &a = read.harbour.boats[i], &b = want.boats[i];
        EXPECT_EQ(std::tie(a.name, a.axis, a.lane, a.length, a.width, a.start),
                  std::tie(b.name, b.axis, b.lane, b.length, b.width, b.start))
            << b.name;
    }
    ASSERT_TRUE(read.layout.has_value());
    EXPECT_EQ(*read.layout, l);
}

TEST(LevelDocument, ReadingFaultsNameTheFileAndTheObject) {
    using puzzle::Document;
    struct Case {
        const char* what;
        // A plain function pointer, so the edits must be lambdas without captures.
        void (*edit)(Document&);
        std::string words;
    };
    // Returns a reference into the document, so that an edit changes the document itself. Without
    // a Boat B it falls back to the first object, and the expected words would then not match.
    auto boat = [](Document& d) -> Document& {
        for (Document& o : d["objects"])
            if (o.value("name", "") == "Boat B") return o;
        return d["objects"][0];
    };
    // Static storage lets the lambdas in the table use the helper without capturing it, which
    // keeps them convertible to function pointers.
    static auto boatOf = boat;
    const std::vector<Case> cases = {
        {"a boat turned by 45 degrees",
         [](Document& d) {
             boatOf(d)["rotation"] = {0, 45, 0};
         },
         "Boat B: turned by 45"},
        {"a boat off the quarter grid", [](Document& d) { boatOf(d)["position"][0] = 0.1; },
         "Boat B: its volume's edges"},
        {"a boat the board does not list",
         [](Document& d) {
             // Removes the second entry of the board's list and leaves the boat object itself in
             // the scene, so the two disagree.
             for (Document& o : d["objects"])
                 if (o.value("name", "") == "Board")
                     o["components"][0]["fields"]["boatMovements"].erase(1);
         },
         "Boat B: a boat the board does not list"},
        {"no harbour area",
         [](Document& d) {
             for (Document& o : d["objects"])
                 if (o.value("tag", "") == "ParkArena") o["tag"] = "Untagged";
         },
         "no harbour area"},
        {"a boat prefab that does not resolve",
         [](Document& d) { boatOf(d)["prefab"] = "Prefabs/Boats/Nowhere"; },
         "Boat B: prefab 'Prefabs/Boats/Nowhere' does not resolve"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, since the edit changes the document in place and faults
        // would otherwise pile up.
        Document doc = puzzle::WriteLevel(Sample());
        c.edit(doc);
        try {
            puzzle::ReadLevel(doc, "Scenes/Broken.json", HARBOUR_CONTENT_DIR);
            ADD_FAILURE() << c.what << ": read without a fault";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            // A search from the back limited to position 0 succeeds only if the message starts
            // with the file's name.
            EXPECT_EQ(m.rfind("Scenes/Broken.json: ", 0), 0u) << c.what << ": " << m;
            EXPECT_NE(m.find(c.words), std::string::npos) << c.what << ": " << m;
        }
    }
}

TEST(LevelDocument, AHarbourNotOnTheWritersGridHasNoLayout) {
    // The campaign's first harbours were laid on lanes 1.5 units apart with hulls two units long.
    const puzzle::LevelFile read = puzzle::ReadLevelFile(
        std::string(HARBOUR_CONTENT_DIR) + "/Scenes/TestHarbour.json", HARBOUR_CONTENT_DIR);
    // A missing layout is not a fault: the harbour is still read in full, with its three boats.
    // Lanes 1.5 units apart are 6 quarters, against the 8 between a layout's crossings.
    EXPECT_FALSE(read.layout.has_value());
    EXPECT_EQ(read.harbour.boats.size(), 3u);
}

}  // namespace
