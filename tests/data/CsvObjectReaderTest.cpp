// The CSV object reader: header checks, nested records, arrays of records, value setting and the
// vertical form, on records registered with the engine's field registry.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>
#include <vector>

#include "data/CsvObjectReader.h"
#include "engine/Engine.h"
#include "engine/Logger.h"

using Velkor::CsvTools::CsvReader;
using Velkor::CsvTools::CsvRows;

namespace csvtest {

// Rare is 3 rather than 1 so that a cell holding a value number can be told from one holding a
// position: 3 reads as Rare and 1 is refused.
enum class Rarity { Common = 0, Rare = 3 };

struct Stat {
    std::string statId;
    int value = 0;
};
// Held in an array by Item and holding an array itself, so its rows open and close the stats that
// follow: a filled reward_id starts a new element, an empty one leaves the row to the current
// reward.
struct Reward {
    std::string rewardId;
    int amount = 0;
    std::vector<Stat> stats;
};
struct Cost {
    int gold = 0;
    int gems = 0;
};
struct Item {
    std::string itemId;
    std::string name;
    Cost cost;
    std::vector<Reward> rewards;
};

// One field of every plain kind, plus arrays of plain values.
struct Values {
    std::string text = "default";
    Rarity rarity = Rarity::Common;
    bool flag = false;
    char letter = 'z';
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 7;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<Rarity> rarities;
};

// Has no HARBOUR_RECORD below, so the registry has no fields for it, and a reader asked for it,
// directly or through HoldsUnregistered, has to fail and name it.
struct Unregistered {
    int x = 0;
};
struct HoldsUnregistered {
    int id = 0;
    Unregistered inner;
};
// The children have the type that holds them, so expanding the fields of this type for a header
// would never end; the reader has to notice that.
struct Node {
    int nodeId = 0;
    std::vector<Node> children;
};
// title, lives and speed start with values other than zero or empty text, so a field the sheet did
// not set can be told from one set to 0.
struct Config {
    std::string title = "none";
    int lives = 3;
    float speed = 1.5f;
    std::vector<int> waves;
};

}  // namespace csvtest

using namespace csvtest;

HARBOUR_ENUM(csvtest::Rarity, {"Common", csvtest::Rarity::Common}, {"Rare", csvtest::Rarity::Rare});
// A field is registered under the camel-case form that its header turns into, so the column
// stat_id fills statId. A name that no header column produces makes the load fail as a missing
// key.
HARBOUR_RECORD(csvtest::Stat) {
    r.Field("statId", &Stat::statId);
    r.Field("value", &Stat::value);
}
HARBOUR_RECORD(csvtest::Reward) {
    r.Field("rewardId", &Reward::rewardId);
    r.Field("amount", &Reward::amount);
    r.Field("stats", &Reward::stats);
}
HARBOUR_RECORD(csvtest::Cost) {
    r.Field("gold", &Cost::gold);
    r.Field("gems", &Cost::gems);
}
HARBOUR_RECORD(csvtest::Item) {
    r.Field("itemId", &Item::itemId);
    r.Field("name", &Item::name);
    r.Field("cost", &Item::cost);
    r.Field("rewards", &Item::rewards);
}
HARBOUR_RECORD(csvtest::Values) {
    r.Field("text", &Values::text);
    r.Field("rarity", &Values::rarity);
    r.Field("flag", &Values::flag);
    r.Field("letter", &Values::letter);
    r.Field("i8", &Values::i8);
    r.Field("u8", &Values::u8);
    r.Field("i16", &Values::i16);
    r.Field("u16", &Values::u16);
    r.Field("i32", &Values::i32);
    r.Field("u32", &Values::u32);
    r.Field("i64", &Values::i64);
    r.Field("u64", &Values::u64);
    r.Field("f32", &Values::f32);
    r.Field("f64", &Values::f64);
    r.Field("ints", &Values::ints);
    r.Field("texts", &Values::texts);
    r.Field("rarities", &Values::rarities);
}
HARBOUR_RECORD(csvtest::HoldsUnregistered) {
    r.Field("id", &HoldsUnregistered::id);
    r.Field("inner", &HoldsUnregistered::inner);
}
HARBOUR_RECORD(csvtest::Node) {
    r.Field("nodeId", &Node::nodeId);
    r.Field("children", &Node::children);
}
HARBOUR_RECORD(csvtest::Config) {
    r.Field("title", &Config::title);
    r.Field("lives", &Config::lives);
    r.Field("speed", &Config::speed);
    r.Field("waves", &Config::waves);
}

namespace {

// Read by owner: the second data row has no item_id and no reward_id, so s2 joins r1; the third
// has a reward_id, so r2 becomes sword's second reward and takes s3; the last has an item_id and
// starts a new item. Four rows give two items, three rewards and four stats.
const char* kItems =
    "item_id,name,gold,gems,reward_id,amount,stat_id,value\n"
    "sword,Sword,10,1,r1,5,s1,1\n"
    ",,,,,,s2,2\n"
    ",,,,r2,6,s3,3\n"
    "shield,Shield,20,2,r3,7,s4,4\n";

// Returns the text of the exception that the call throws. The placeholder for a call that does not
// throw matches no expected message, so a missing failure shows up in the comparison.
template <class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

TEST(CsvReaderDeserialize, ReadsNestedRecordsAndArraysOfRecordsByOwnerRows) {
    const std::vector<Item> items = CsvReader::Deserialize<Item>(kItems, ',');
    ASSERT_EQ(items.size(), 2u);

    const Item& sword = items[0];
    EXPECT_EQ(sword.itemId, "sword");
    EXPECT_EQ(sword.name, "Sword");
    EXPECT_EQ(sword.cost.gold, 10);
    EXPECT_EQ(sword.cost.gems, 1);
    ASSERT_EQ(sword.rewards.size(), 2u);
    EXPECT_EQ(sword.rewards[0].rewardId, "r1");
    EXPECT_EQ(sword.rewards[0].amount, 5);
    ASSERT_EQ(sword.rewards[0].stats.size(), 2u);
    EXPECT_EQ(sword.rewards[0].stats[0].statId, "s1");
    EXPECT_EQ(sword.rewards[0].stats[1].statId, "s2");
    EXPECT_EQ(sword.rewards[0].stats[1].value, 2);
    ASSERT_EQ(sword.rewards[1].stats.size(), 1u);  // the next reward row ends the stats of r1
    EXPECT_EQ(sword.rewards[1].stats[0].statId, "s3");

    const Item& shield = items[1];  // the next non-empty owner key starts the next record
    EXPECT_EQ(shield.itemId, "shield");
    ASSERT_EQ(shield.rewards.size(), 1u);
    EXPECT_EQ(shield.rewards[0].rewardId, "r3");
    ASSERT_EQ(shield.rewards[0].stats.size(), 1u);
    EXPECT_EQ(shield.rewards[0].stats[0].value, 4);
}

TEST(CsvReaderDeserialize, ParsedRowsAndOtherSeparatorsGiveTheSameRecords) {
    std::string semicolons = kItems;
    for (char& c : semicolons)
        if (c == ',') c = ';';
    const auto fromText = CsvReader::Deserialize<Item>(semicolons, ';');
    const auto fromRows = CsvReader::Deserialize<Item>(CsvReader::ParseCsv(kItems, ','));
    ASSERT_EQ(fromText.size(), 2u);
    ASSERT_EQ(fromRows.size(), 2u);
    EXPECT_EQ(fromText[1].rewards[0].stats[0].statId, fromRows[1].rewards[0].stats[0].statId);
}

TEST(CsvReaderDeserialize, HeaderOnlyGivesNoRecordsAndColumnsBeyondFieldsAreIgnored) {
    EXPECT_TRUE(
        CsvReader::Deserialize<Config>("title,lives,speed,waves,extra_column\n", ',').empty());
    // A column without a field is ignored, but the reverse, a field without a column, is an error,
    // so the header still has to name all four fields.
    auto configs =
        CsvReader::Deserialize<Config>("title,lives,speed,waves,extra_column\nA,1,2,3,x\n", ',');
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].title, "A");
}

TEST(CsvReaderDeserialize, RowsWithEmptyFirstCellStartNoRecord) {
    // The middle row has no key and Config has no array of records that could take it, so its
    // 2,2,2 is dropped and B comes out at index 1.
    auto configs =
        CsvReader::Deserialize<Config>("title,lives,speed,waves\nA,1,1,1\n,2,2,2\nB,3,3,3\n", ',');
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[1].title, "B");
    EXPECT_EQ(configs[1].lives, 3);
}

TEST(CsvReaderDeserialize, EmptyCellsAndShortRowsKeepDefaults) {
    auto configs = CsvReader::Deserialize<Config>("title,lives,speed,waves\nA,,2.5\n", ',');
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].lives, 3);
    EXPECT_FLOAT_EQ(configs[0].speed, 2.5f);
    EXPECT_TRUE(configs[0].waves.empty());
}

struct HeaderCase {
    const char* name;
    const char* text;
    const char* message;  // exact, or empty when only the kind is checked
    // Kind of exception expected, as the three come from different faults: a bad or missing key, a
    // key with no letters left, and a sheet with no header row.
    enum Kind { Argument, IndexOutOfRange, ArgumentOutOfRange } kind;
};

// Found by the test framework when it prints a parameter, so a failing case shows its name instead
// of the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvReaderHeader : public testing::TestWithParam<HeaderCase> {};

// Handlers are tried in order, so the later two can be reached only while their types do not
// derive from ArgumentException. An exception of a fourth type escapes and fails the test.
TEST_P(CsvReaderHeader, RaisesWithItsMessage) {
    const HeaderCase& c = GetParam();
    try {
        CsvReader::Deserialize<Config>(c.text, ',');
        FAIL() << "no failure";
    } catch (const engine::ArgumentException& e) {
        EXPECT_EQ(c.kind, HeaderCase::Argument) << e.what();
        if (*c.message) {
            EXPECT_STREQ(e.what(), c.message);
        }
    } catch (const engine::IndexOutOfRangeException& e) {
        EXPECT_EQ(c.kind, HeaderCase::IndexOutOfRange) << e.what();
    } catch (const engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(c.kind, HeaderCase::ArgumentOutOfRange) << e.what();
    }
}

// The order of checks shows here: several of these headers also lack lives, speed or waves, yet
// report their bad key, so the names are checked before fields are looked up. item_id and item__id
// both become itemId and therefore collide, as do title and _title. The names passed by the lambda
// become test names, which is why they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Keys, CsvReaderHeader,
    testing::Values(HeaderCase{"UpperCaseKey", "Title,lives,speed,waves\n",
                               "Key is not valid: Title", HeaderCase::Argument},
                    HeaderCase{"NonAsciiUpperCaseKey",
                               "title,lives,speed,waves,\xC3\x89t\xC3\xA9\n",
                               "Key is not valid: \xC3\x89t\xC3\xA9", HeaderCase::Argument},
                    HeaderCase{"DuplicateCamelCase", "title,item_id,item__id\n",
                               "Key is duplicate: item__id", HeaderCase::Argument},
                    HeaderCase{"LeadingUnderscoreSameAsPlain", "title,_title\n",
                               "Key is duplicate: _title", HeaderCase::Argument},
                    HeaderCase{"MissingFieldColumn", "title,lives,waves\nA,1,1\n",
                               "Key is not exist: speed", HeaderCase::Argument},
                    HeaderCase{"EmptyKey", "title,,speed\n", "", HeaderCase::IndexOutOfRange},
                    HeaderCase{"UnderscoresOnly", "title,__\n", "", HeaderCase::IndexOutOfRange},
                    HeaderCase{"NoRowsAtAll", "", "", HeaderCase::ArgumentOutOfRange},
                    HeaderCase{"BlankLinesOnly", "\r\n\n", "", HeaderCase::ArgumentOutOfRange}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(CsvReaderHeader, SnakeCaseBecomesCamelCaseWithEmptyPiecesDropped) {
    // item_id -> itemId, a__b -> aB, _level -> level: all of them reach the fields.
    EXPECT_EQ(MessageOf([] {
                  CsvReader::Deserialize<Config>("_title,lives__,spe_ed,waves\nA,2,1,1\n", ',');
              }),
              "Key is not exist: speed");  // spe_ed names speEd, not speed
    auto ok = CsvReader::Deserialize<Config>("_title,lives__,speed,waves\nA,2,1,1\n", ',');
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].title, "A");
    EXPECT_EQ(ok[0].lives, 2);
    auto items = CsvReader::Deserialize<Item>(
        "item_id,name,gold,gems,reward__id,amount,stat_id,value\nx,X,1,1,r,1,s,1\n", ',');
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].rewards[0].rewardId, "r");
}

TEST(CsvReaderTypes, UnregisteredTypesAreNamedInTheFailure) {
    EXPECT_EQ(MessageOf([] { CsvReader::Deserialize<HoldsUnregistered>("id,x\n1,2\n", ','); }),
              "Type is null: csvtest::Unregistered");
    EXPECT_EQ(MessageOf([] { CsvReader::Deserialize<Unregistered>("x\n1\n", ','); }),
              "Type is null: csvtest::Unregistered");
}

TEST(CsvReaderTypes, ArrayRowsNeedTheirKeyCells) {
    // The element key column (stat_id) is missing in a short row: the scan cannot go on.
    const char* shortRow =
        "item_id,name,gold,gems,reward_id,amount,stat_id,value\n"
        "sword,Sword,10,1,r1,5\n";
    // The row has six cells and stat_id is at index 6, so there is no cell to decide whether a
    // stat starts here. For a plain field a missing cell is harmless and keeps the default.
    EXPECT_THROW(CsvReader::Deserialize<Item>(shortRow, ','), engine::IndexOutOfRangeException);
    // An element type with no column in the header has no key column.
    EXPECT_THROW(CsvReader::Deserialize<Reward>("reward_id,amount\nr,1\n", ','),
                 engine::IndexOutOfRangeException);
}

TEST(CsvReaderTypes, ARecordHoldingAnArrayOfItselfFailsInsteadOfRecursingForever) {
    EXPECT_THROW(CsvReader::Deserialize<Node>("node_id\n1\n", ','),
                 engine::InvalidOperationException);
}

// ---------------------------------------------------------------- values

Values ReadValue(const std::string& field, const std::string& cell) {
    // Goes straight to the setting of one field, without header or rows, so a failure belongs to
    // the cell alone. The field must be a registered name, because the result of Find is
    // dereferenced.
    const auto* type = engine::Fields::Of<Values>();
    Values v;
    CsvReader::SetValue(&v, *type->Find(field), std::string_view(cell));
    return v;
}

TEST(CsvReaderSetValue, IntegerFieldsRoundDecimalCellsHalfToEven) {
    struct Case {
        const char* cell;
        int expected;
    };
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding halves up
    // would give 3 and 4. A decimal point alone makes the cell a decimal, so 7. reads as 7.
    for (auto c :
         {Case{"2.5", 2}, Case{"3.5", 4}, Case{"2.6", 3}, Case{"2.7", 3}, Case{"2.4", 2},
          Case{"-2.5", -2}, Case{"-3.5", -4}, Case{"0.5", 0}, Case{"1.5", 2}, Case{"7.", 7}})
        EXPECT_EQ(ReadValue("i32", c.cell).i32, c.expected) << c.cell;
    EXPECT_EQ(ReadValue("i16", "2.5").i16, 2);
    EXPECT_EQ(ReadValue("i64", "5.5").i64, 6);
    // Only signed 16-, 32- and 64-bit fields round; the others need integer text.
    EXPECT_THROW(ReadValue("i8", "2.5"), engine::FormatException);
    EXPECT_THROW(ReadValue("u32", "2.5"), engine::FormatException);
    EXPECT_THROW(ReadValue("i32", "1.2.3"), engine::FormatException);
    EXPECT_THROW(ReadValue("i32", "3000000000.0"), engine::OverflowException);
    EXPECT_THROW(ReadValue("i16", "40000.0"), engine::OverflowException);
}

TEST(CsvReaderSetValue, PlainKindsParseTheirUsualTextForm) {
    // Text is stored as it stands: blanks at the ends are kept, and the comma does not split a
    // field that is not an array.
    EXPECT_EQ(ReadValue("text", " spaced, text ").text, " spaced, text ");
    EXPECT_TRUE(ReadValue("flag", "TRUE").flag);
    EXPECT_FALSE(ReadValue("flag", "false").flag);
    EXPECT_EQ(ReadValue("letter", "q").letter, 'q');
    EXPECT_EQ(ReadValue("i8", "-128").i8, -128);
    EXPECT_EQ(ReadValue("u8", "255").u8, 255);
    EXPECT_EQ(ReadValue("i16", "+12").i16, 12);
    EXPECT_EQ(ReadValue("u16", "65535").u16, 65535);
    EXPECT_EQ(ReadValue("i32", "-2147483648").i32, INT32_MIN);
    EXPECT_EQ(ReadValue("u32", "4294967295").u32, UINT32_MAX);
    EXPECT_EQ(ReadValue("i64", "-9223372036854775808").i64, INT64_MIN);
    EXPECT_EQ(ReadValue("u64", "18446744073709551615").u64, UINT64_MAX);
    EXPECT_EQ(ReadValue("u32", "-0").u32, 0u);
    EXPECT_FLOAT_EQ(ReadValue("f32", "-1.25e2").f32, -125.0f);
    EXPECT_DOUBLE_EQ(ReadValue("f64", ".5").f64, 0.5);
    EXPECT_DOUBLE_EQ(ReadValue("f64", "1e-400").f64, 0.0);  // too small is zero, not a failure
}

TEST(CsvReaderSetValue, BadCellsRaiseTheKindOfTheirFault) {
    struct Case {
        const char* field;
        const char* cell;
        // Format means the text is not of the right form, Overflow that it is but does not fit,
        // Argument that no enumeration entry matches, and Cast that the field's type cannot be
        // filled from text.
        enum { Format, Overflow, Argument, Cast } kind;
    };
    // The whole text is checked before its size: a long run of nines overflows a 64-bit field, but
    // with an x after it the fault is the form. The cell 1,,2 fails on its empty middle piece, and
    // 1 is refused for rarity because its values are 0 and 3.
    for (auto c :
         {Case{"i32", "abc", Case::Format}, Case{"i32", "12a", Case::Format},
          Case{"i32", " 1", Case::Format}, Case{"i32", "-", Case::Format},
          Case{"i32", "2147483648", Case::Overflow}, Case{"u8", "256", Case::Overflow},
          Case{"u32", "-1", Case::Overflow}, Case{"u64", "99999999999999999999", Case::Overflow},
          Case{"i64", "99999999999999999999x", Case::Format}, Case{"flag", "yes", Case::Format},
          Case{"letter", "ab", Case::Format}, Case{"f32", "1e40", Case::Overflow},
          Case{"f32", "1,5", Case::Format}, Case{"f64", "+-1", Case::Format},
          Case{"rarity", "rare", Case::Argument}, Case{"rarity", "1", Case::Argument},
          Case{"ints", "1,,2", Case::Format}, Case{"rarities", "Rare", Case::Cast}}) {
        const std::string what = std::string(c.field) + " <- " + c.cell;
        switch (c.kind) {
            case Case::Format:
                EXPECT_THROW(ReadValue(c.field, c.cell), engine::FormatException) << what;
                break;
            case Case::Overflow:
                EXPECT_THROW(ReadValue(c.field, c.cell), engine::OverflowException) << what;
                break;
            case Case::Argument:
                EXPECT_THROW(ReadValue(c.field, c.cell), engine::ArgumentException) << what;
                break;
            case Case::Cast:
                EXPECT_THROW(ReadValue(c.field, c.cell), engine::InvalidCastException) << what;
                break;
        }
    }
}

TEST(CsvReaderSetValue, EnumerationsTakeANameOrAValueNumber) {
    EXPECT_EQ(ReadValue("rarity", "Rare").rarity, Rarity::Rare);
    EXPECT_EQ(ReadValue("rarity", "3").rarity, Rarity::Rare);
    EXPECT_EQ(ReadValue("rarity", "0").rarity, Rarity::Common);
}

TEST(CsvReaderSetValue, ArraysSplitAtCommaAndTildeKeepingEmptyPieces) {
    EXPECT_EQ(ReadValue("ints", "1,2~3").ints, (std::vector<int>{1, 2, 3}));
    // A separator at the end leaves one more empty piece, so a,,b~ gives four texts. An integer
    // array would refuse the same cell, since an empty piece is not a number.
    EXPECT_EQ(ReadValue("texts", "a,,b~").texts, (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(ReadValue("ints", "").ints, std::vector<int>{});
    const auto* type = engine::Fields::Of<Values>();
    Values v;
    // Four old elements, so that writing the new value over the first one would leave three nines
    // behind and be noticed.
    v.ints = {9, 9, 9, 9};
    CsvReader::SetValue(&v, *type->Find("ints"), std::string_view("4"));
    EXPECT_EQ(v.ints, std::vector<int>{4});  // a new array, not an update of the old one
    CsvReader::SetValue(&v, *type->Find("ints"), std::nullopt);
    EXPECT_EQ(v.ints, std::vector<int>{4});  // an absent cell changes nothing
}

TEST(CsvReaderSetValue, FailuresNameTheFieldTheCellAndWhereItSits) {
    const std::string message = MessageOf([] {
        CsvReader::Deserialize<Config>("title,lives,speed,waves\nA,1,1,1\nB,many,1,1\n", ',');
    });
    EXPECT_NE(message.find("\"many\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"lives\""), std::string::npos) << message;
    EXPECT_NE(message.find("line 3, column 1"), std::string::npos) << message;
}

// Failures name the line an editor shows: blank lines and line breaks inside quoted cells count,
// whatever the line-break form.
TEST(CsvReaderSetValue, FailuresNameTheLineOfTheTextNotTheRowNumber) {
    struct Case {
        const char* name;
        std::string sheet;
        std::string line;
    };
    const Case cases[] = {
        {"blank lines before the row", "title,lives,speed,waves\n\nA,1,1,1\n\n\nB,many,1,1\n",
         "line 6, column 1"},
        {"quoted cell spanning lines",
         "title,lives,speed,waves\n\"A\nsecond\r\nthird\",1,1,1\nB,many\n", "line 5, column 1"},
        {"CR LF line breaks", "title,lives,speed,waves\r\nA,1,1,1\r\n\r\nB,many\r\n",
         "line 4, column 1"},
        {"lone CR line breaks", "title,lives,speed,waves\rA,1,1,1\r\rB,many\r", "line 4, column 1"},
        {"bad cell on the row's own line", "title,lives,speed,waves\n\"B\",many\n",
         "line 2, column 1"},
    };
    for (const Case& c : cases) {
        const std::string message =
            MessageOf([&] { CsvReader::Deserialize<Config>(c.sheet, ','); });
        EXPECT_NE(message.find(c.line), std::string::npos) << c.name << ": " << message;
    }
}

// ---------------------------------------------------------------- vertical form

TEST(CsvReaderIdValue, ReadsOneRecordFromKeyAndValueColumns) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    // Columns 0 and 1 hold key and value. The comma separates cells before the value is read, so
    // waves gets 1~2 and the 3 is a third cell that goes unused; the row with an empty key is
    // passed over.
    const Config c = CsvReader::DeserializeIdValue<Config>(
        "Title,whatever\n"  // row 0 is skipped whatever it holds
        "title  ,Harbour,x\n"
        "lives,5\n"
        ",ignored\n"
        "waves,1~2,3\n",
        0, 1);
    EXPECT_EQ(c.title, "Harbour");  // trailing blanks of the key are dropped
    EXPECT_EQ(c.lives, 5);
    EXPECT_EQ(c.waves, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(c.speed, 1.5f);  // no row: default kept, and logged
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Miss speed"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Miss "), 1);
}

TEST(CsvReaderIdValue, KeyNamesAreExactAndOtherColumnsWork) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    // Lives with a capital matches no field and is ignored, where the header form would refuse it,
    // so lives comes from the 4 of the next row. Row 0 is too short for key column 1 and does no
    // harm because it is skipped.
    CsvRows rows = {{"h"}, {"x", "Lives", "2"}, {"x", "lives", "4"}, {"x", "title"}};
    const Config c = CsvReader::DeserializeIdValue<Config>(rows, 1, 2);
    EXPECT_EQ(c.lives, 4);
    EXPECT_EQ(c.title, "none");  // the row has no value cell
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Miss title"), 0);
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Miss speed"), 1);
}

TEST(CsvReaderIdValue, DuplicateKeysAndMissingIdCellsFail) {
    engine::HeadlessRun run;
    // Trailing blanks are dropped before keys are compared, so the second row is lives again.
    EXPECT_THROW(CsvReader::DeserializeIdValue<Config>("h\nlives,1\nlives ,2\n", 0, 1),
                 engine::ArgumentException);
    EXPECT_THROW(CsvReader::DeserializeIdValue<Config>("h\nlives,1\nx\n", 1, 0),
                 engine::IndexOutOfRangeException);
    EXPECT_THROW(CsvReader::DeserializeIdValue<Config>("h\nlives,1\n", -1, 0),
                 engine::IndexOutOfRangeException);
    EXPECT_THROW(CsvReader::DeserializeIdValue<Config>("h\nlives,x\n", 0, 1),
                 engine::FormatException);
    // An empty sheet is not an error in this form: every field is missed.
    EXPECT_EQ(CsvReader::DeserializeIdValue<Config>("", 0, 1).lives, 3);
}

// ---------------------------------------------------------------- hostile text

// Every prefix and a set of mutations of a nested sheet either read or fail with a reader error;
// none may crash or read out of bounds (the sanitizer build checks the reads).
TEST(CsvReaderHostileText, TruncatedAndMutatedSheetsFailCleanly) {
    engine::HeadlessRun run;
    const std::string sheet = kItems;
    // Runs both forms on one text, in separate try blocks so that a failure of the first does not
    // skip the second. Only the two standard families are caught: any other exception escapes and
    // fails the test.
    auto attempt = [](const std::string& text) {
        try {
            CsvReader::Deserialize<Item>(text, ',');
        } catch (const std::logic_error&) {
        } catch (const std::runtime_error&) {
        }
        try {
            CsvReader::DeserializeIdValue<Values>(text, 0, 1);
        } catch (const std::logic_error&) {
        } catch (const std::runtime_error&) {
        }
    };
    engine::Logger::SetEcho(false);
    for (std::size_t n = 0; n <= sheet.size(); ++n) attempt(sheet.substr(0, n));
    // An array of characters rather than a string, so the zero byte is an ordinary member and gets
    // inserted into the text like the others.
    const char inserts[] = {'"', ',', '\n', '\r', '\\', '_', 'A', '.', '~', '\0'};
    for (std::size_t at = 0; at < sheet.size(); at += 3)
        for (char c : inserts) {
            std::string mutated = sheet;
            mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at), c);
            attempt(mutated);
            mutated = sheet;
            mutated.erase(at, 1);
            attempt(mutated);
        }
    engine::Logger::SetEcho(true);
    // There is nothing to compare: reaching this point without a crash or an escaped exception is
    // the result.
    SUCCEED();
}

}  // namespace
