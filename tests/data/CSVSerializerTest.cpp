// CSVSerializer: flat records with loose header matching and arrays split at "," only.
#include <gtest/gtest.h>

#include "data/CSVSerializer.h"
#include "engine/Engine.h"
#include "engine/Logger.h"

using Velkor::CsvTools::CSVSerializer;

namespace sertest {
struct Loose {
    std::string itemid;
    std::string Item_Id;
    std::string itemId = "untouched";
    int count = 1;
    std::vector<std::string> tags;
    std::vector<int> numbers;
};
struct Inner {
    int a = 0;
};
struct WithRecord {
    int count = 0;
    Inner inner;
};
}  // namespace sertest

HARBOUR_RECORD(sertest::Loose) {
    r.Field("itemid", &sertest::Loose::itemid);
    r.Field("Item_Id", &sertest::Loose::Item_Id);
    r.Field("itemId", &sertest::Loose::itemId);
    r.Field("count", &sertest::Loose::count);
    r.Field("tags", &sertest::Loose::tags);
    r.Field("numbers", &sertest::Loose::numbers);
}
HARBOUR_RECORD(sertest::Inner) {
    r.Field("a", &sertest::Inner::a);
}
HARBOUR_RECORD(sertest::WithRecord) {
    r.Field("count", &sertest::WithRecord::count);
    r.Field("inner", &sertest::WithRecord::inner);
}

namespace {

using sertest::Loose;

TEST(CSVSerializer, ExactOrNormalisedHeaderCellsFillFieldsOfEveryRow) {
    const auto rows =
        CSVSerializer::Deserialize<Loose>("Item_Id,COUNT,tags\nsword,3,\"a~b,c\"\n,,\n");
    ASSERT_EQ(rows.size(), 2u);  // one record per row after the header, first cell empty or not
    EXPECT_EQ(rows[0].itemid, "sword");
    EXPECT_EQ(rows[0].Item_Id, "sword");
    EXPECT_EQ(rows[0].itemId, "untouched");
    EXPECT_EQ(rows[0].count, 3);
    EXPECT_EQ(rows[0].tags, (std::vector<std::string>{"a~b", "c"}));
    EXPECT_EQ(rows[1].count, 1);  // empty cell: default kept
    EXPECT_EQ(CSVSerializer::Deserialize<Loose>("item id\nx\n")[0].itemid, "x");
    EXPECT_TRUE(CSVSerializer::Deserialize<Loose>("anything\n").empty());
}

TEST(CSVSerializer, ACellWrittenLikeAnEarlierNormalisedFormIsADuplicateKey) {
    // "Item_Id" enters itemid for column 0, so the cell "itemid" cannot be entered again.
    try {
        CSVSerializer::Deserialize<Loose>("Item_Id,itemid\nA,B\n");
        FAIL() << "no failure";
    } catch (const engine::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("An item with the same key has already been added. "
                                              "Key: itemid",
                                              0),
                  0u)
            << e.what();
    }
    // The other way round the normalised form is simply not entered: each field keeps its column.
    const auto rows = CSVSerializer::Deserialize<Loose>("itemid,Item_Id\nA,B\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].itemid, "A");
    EXPECT_EQ(rows[0].Item_Id, "B");
    // Two cells sharing only a normalised form are no duplicate: the first column keeps it.
    const auto loose = CSVSerializer::Deserialize<Loose>("ITEMID,Item_Id\nA,B\n");
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].itemid, "A");
    EXPECT_EQ(loose[0].Item_Id, "B");
}

TEST(CSVSerializer, BadSheetsAndCellsRaise) {
    EXPECT_THROW(CSVSerializer::Deserialize<Loose>(""), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(CSVSerializer::Deserialize<Loose>("count,count\n1,2\n"),
                 engine::ArgumentException);
    EXPECT_THROW(CSVSerializer::Deserialize<Loose>("numbers\n\"1~2\"\n"), engine::FormatException);
    EXPECT_THROW(CSVSerializer::Deserialize<sertest::WithRecord>("count,inner\n1,x\n"),
                 engine::InvalidCastException);
    // A record field with an empty cell, or without a column, is simply left alone.
    EXPECT_EQ(CSVSerializer::Deserialize<sertest::WithRecord>("count,inner\n4,\n")[0].count, 4);
    EXPECT_THROW(CSVSerializer::Deserialize<int>("a\n1\n"),
                 engine::ArgumentException);  // not a record
}

TEST(CSVSerializer, VerticalFormLogsMissingFieldsAndSplitsArraysAtCommasOnly) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    const Loose l =
        CSVSerializer::DeserializeIdValue<Loose>("key,value\ncount,7\ntags,\"x~y,z\"\n", 0, 1);
    EXPECT_EQ(l.count, 7);
    EXPECT_EQ(l.tags, (std::vector<std::string>{"x~y", "z"}));
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Miss itemid"), 1);
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Miss numbers"), 1);
}

}  // namespace
