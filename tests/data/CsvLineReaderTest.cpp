// CSVReader: regular-expression lines and cells, cell cleaning, key forms and the column form.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/CsvLineReader.h"
#include "engine/Engine.h"

using Velkor::CsvTools::ColumnMap;
using Velkor::CsvTools::CSVReader;
using Velkor::CsvTools::LineMap;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
// Pairs come out in the map's own order, so the comparisons below also check that names keep the
// order of the header: Name,ID must give name before id, which a sorted map would turn round.
Entries Of(const LineMap& m) {
    return Entries(m.begin(), m.end());
}

engine::RunSettings WithFixtures() {
    engine::RunSettings s;
    s.contentRoot = std::filesystem::path(__FILE__).parent_path() / "fixtures/content";
    return s;
}

TEST(CSVReaderRead, NeedsALineBreakForAnyDataLine) {
    EXPECT_TRUE(CSVReader::Read("id,name").empty());
    EXPECT_TRUE(CSVReader::Read("").empty());
    const auto lines = CSVReader::Read("id,name\n1,Boat");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Of(lines[0]), (Entries{{"id", "1"}, {"name", "Boat"}}));
}

TEST(CSVReaderRead, EachLineBreakFormEndsOneLineAndBlankOrSeparatorOnlyLinesAreSkipped) {
    // The breaks are CR LF, LF CR, LF and CR in turn, and a pair counts as one break. The lines
    // holding nothing, one comma or only commas have no filled cell and yield no entry.
    const auto lines = CSVReader::Read("k\r\na\n\rb\nc\rd\n\n,\n,,,\ne\n");
    std::vector<std::string> values;
    for (auto& l : lines) values.push_back(l.at("k"));
    EXPECT_EQ(values, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(CSVReader::ReadSpecialSplit("k;v\n;\nx;y\n", false, ";").size() == 1u);
}

TEST(CSVReaderRead, CellsLoseOuterQuotesAndBarsBecomeCommas) {
    // Split at plain commas the line has four cells, the last two being "x and y". The run of
    // quotes at either end is stripped whatever its length, and the fourth cell is dropped because
    // the header has three names.
    const auto lines = CSVReader::Read("a,b,c\n\"a|b\",\"\"\"q\"\"\",\"x,y\"\n");
    ASSERT_EQ(lines.size(), 1u);
    // No quote handling: the comma inside quotes still separates.
    EXPECT_EQ(Of(lines[0]), (Entries{{"a", "a,b"}, {"b", "q"}, {"c", "x"}}));
}

TEST(CSVReaderRead, ShortLinesOmitNamesAndRepeatedNamesTakeTheLaterColumn) {
    // In the first data line the third column overwrites the 1 already stored for id, which keeps
    // its first position, and extra has no header name. In the second line the later id column is
    // missing, so the 2 from the first stays.
    const auto lines = CSVReader::Read("id,name,id\n1,n,3,extra\n2\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Of(lines[0]), (Entries{{"id", "3"}, {"name", "n"}}));
    EXPECT_EQ(Of(lines[1]), (Entries{{"id", "2"}}));
}

// True trims and lower-cases the names, false only trims them, and leaving the argument out keeps
// them untouched, so false and the default are not the same.
TEST(CSVReaderRead, KeyFormsOfTheSpecialSplit) {
    EXPECT_EQ(Of(CSVReader::Read(" Name ,ID\nx,1\n", true)[0]),
              (Entries{{"name", "x"}, {"id", "1"}}));
    EXPECT_EQ(Of(CSVReader::Read(" Name ,ID\nx,1\n", false)[0]),
              (Entries{{"Name", "x"}, {"ID", "1"}}));
    EXPECT_EQ(Of(CSVReader::Read(" Name ,ID\nx,1\n")[0]), (Entries{{" Name ", "x"}, {"ID", "1"}}));
    EXPECT_EQ(Of(CSVReader::Read("\xC3\x89TAT\n1\n", true)[0]), (Entries{{"\xC3\xA9tat", "1"}}));
    // The separator is a regular expression, so the blanks around the tab belong to the match and
    // reach neither names nor cells.
    const auto tabs = CSVReader::ReadSpecialSplit("a\t b\n1 \t2\n", false, "\\s*\\t\\s*");
    EXPECT_EQ(Of(tabs[0]), (Entries{{"a", "1"}, {"b", "2"}}));
    EXPECT_THROW(CSVReader::ReadSpecialSplit("a\n1\n", false, "(unclosed"),
                 engine::ArgumentException);
}

TEST(CSVReaderRead, SplitKeepsEmptyPiecesAndStepsOverEmptyMatches) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(CSVReader::Split("a,,b,", ","), (V{"a", "", "b", ""}));
    // The empty pattern matches at offsets 0 to 3 of abc, and four matches cut it into five
    // pieces, the outer two empty.
    EXPECT_EQ(CSVReader::Split("abc", ""), (V{"", "a", "b", "c", ""}));
    EXPECT_EQ(CSVReader::Split("\xC3\xA9x", ""), (V{"", "\xC3\xA9", "x", ""}));
    EXPECT_EQ(CSVReader::Split("", ","), (V{""}));
    // Invalid UTF-8 is matched around, not refused.
    EXPECT_EQ(CSVReader::Split("a\xFF,b", ","), (V{"a\xFF", "b"}));
}

// Text that is not valid UTF-8 is matched in its valid stretches; no match crosses an invalid
// sequence, and the invalid bytes stay in the pieces as they were.
TEST(CSVReaderRead, SplitMatchesAroundInvalidUtf8) {
    using V = std::vector<std::string_view>;
    struct Case {
        const char* name;
        std::string_view input;
        std::string_view pattern;
        V pieces;
    };
    // Some literals are split in two because a hexadecimal escape takes every hex digit that
    // follows, so \xFF and ab in one literal would be read as a single escape. With the pattern
    // b\xFFa|ba neither alternative may match: the first would need the invalid byte, the second
    // would need it to be skipped.
    const Case cases[] = {
        {"invalid byte before a separator", "a\xFF,b", ",", {"a\xFF", "b"}},
        {"invalid bytes between separators", ",\xFF\xFE,", ",", {"", "\xFF\xFE", ""}},
        {"truncated sequence at the end", "a,b\xE2\x82", ",", {"a", "b\xE2\x82"}},
        {"surrogate encoded as UTF-8", "x\xED\xA0\x80,y", ",", {"x\xED\xA0\x80", "y"}},
        {"overlong form", "\xC0\xAF,z", ",", {"\xC0\xAF", "z"}},
        {"lines around an invalid byte",
         "a\r\n\xFF\nb\n",
         "\r\n|\n\r|\n|\r",
         {"a", "\xFF", "b", ""}},
        {"a match cannot span the invalid byte",
         "ab\xFF"
         "ab",
         "b\\xFFa|ba",
         {"ab\xFF"
          "ab"}},
        {"empty pattern steps over invalid bytes",
         "a\xFF"
         "b",
         "",
         {"", "a", "\xFF", "b", ""}},
        {"anchors hold only at the text's own ends", "x\xFFx", "^x|x$", {"", "\xFF", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(CSVReader::Split(c.input, c.pattern), c.pieces) << c.name;
}

// A sheet large enough that a reader matching in more than linear time would show it in the
// benchmarks; here only the result is checked: every line, in order, with a multi-byte cell.
TEST(CSVReaderRead, ReadsEveryLineOfALargeSheet) {
    std::string sheet = "id,name\n";
    constexpr int kLines = 20000;
    for (int i = 0; i < kLines; ++i)
        sheet +=
            std::to_string(i) + ",\xC3\xA9t\xC3\xA9 " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    const auto lines = CSVReader::Read(sheet);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
    for (int i : {0, 1, kLines / 2, kLines - 1}) {
        EXPECT_EQ(*lines[i].Get("id"), std::to_string(i));
        EXPECT_EQ(*lines[i].Get("name"), "\xC3\xA9t\xC3\xA9 " + std::to_string(i));
    }
}

TEST(CSVReaderReadPro, GivesEachColumnItsCellsAndABlankLineAddsAnEmptyFirstCell) {
    // Cells are appended row by row, so the 3 of the repeated id column lands directly after the 2
    // of the same line.
    const ColumnMap columns =
        CSVReader::ReadPro(engine::TextAsset{"id,name,id\n1,a\n\n2,b,3\n", "t"});
    std::vector<std::string> names;
    for (auto& [name, cells] : columns) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"id", "name"}));
    // The repeated "id" shares the first column's list; the blank line and the final line break
    // each add an empty text to it.
    EXPECT_EQ(columns.at("id"), (std::vector<std::string>{"1", "", "2", "3", ""}));
    EXPECT_EQ(columns.at("name"), (std::vector<std::string>{"a", "b"}));
    // Without a line break there is no data line, and the result has no columns at all rather than
    // names with empty lists.
    EXPECT_TRUE(CSVReader::ReadPro(engine::TextAsset{"id,name", "t"}).empty());
}

TEST(CSVReaderReadPro, LoadsTextAssetsAndNamesThePathInFailures) {
    engine::HeadlessRun run(WithFixtures());
    // The explicit view selects the overload that loads a sheet by path, which is why a run over
    // the fixtures has to exist first.
    const ColumnMap columns = CSVReader::ReadPro(std::string_view("Sheets/Columns"));
    EXPECT_EQ(columns.at("id"), (std::vector<std::string>{"1", "2", ""}));
    // Both "name" columns feed one list; the empty fourth header name is never reached.
    EXPECT_EQ(columns.at("name"), (std::vector<std::string>{"a,b", "x", "c"}));
    try {
        CSVReader::ReadPro(std::string_view("Sheets/EmptyHeader"));
        FAIL() << "no failure";
    } catch (const engine::KeyNotFoundException& e) {
        EXPECT_NE(std::string(e.what()).find("Sheets/EmptyHeader"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("column 1"), std::string::npos) << e.what();
        // The blank after the 2 keeps the text from matching a line such as 20.
        EXPECT_NE(std::string(e.what()).find("reached by line 2 "), std::string::npos) << e.what();
    }
    try {
        CSVReader::ReadPro(std::string_view("Sheets/Missing"));
        FAIL() << "no failure";
    } catch (const engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Sheets/Missing"), std::string::npos) << e.what();
    }
}

}  // namespace
