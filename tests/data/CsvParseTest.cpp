// The character-level CSV parser: quotes, escapes, row ends and the dropped empty last cell.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "data/CsvObjectReader.h"

using Velkor::CsvTools::CsvReader;
using Velkor::CsvTools::CsvRows;

namespace {

// Checks ParseCsv from three sides: the cells it returns, the line numbers it records, and its
// behaviour on text cut off at any point. The table cases flatten both the expected and the parsed
// rows to one string with Show and compare the strings, so they cover cells only. Line numbers
// have their own tests: a list of fixed texts, then 400 pseudo-random rows whose expected lines
// are added up while the text is built. The last test parses each prefix of one sheet that mixes
// quoting, escapes and line breaks.
struct ParseCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A std::string rather than a C string, so that a case can hold NUL bytes by giving an
    // explicit length.
    std::string text;
    CsvRows rows;
    char separator = ',';
};

// Writes a row as [<a>|<>], which keeps apart results that are easily confused: no rows give an
// empty string, an empty row gives [] and a row with one empty cell gives [<>].
std::string Show(const CsvRows& rows) {
    std::string s;
    for (auto& row : rows) {
        s += "[";
        // The parentheses around the cell make it a std::string first; without them the expression
        // would begin by adding two character pointers, which does not compile.
        for (std::size_t i = 0; i < row.size(); ++i) s += (i ? "|" : "") + ("<" + row[i] + ">");
        s += "]";
    }
    return s;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCsvCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCsvCases, YieldsRows) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(Show(CsvReader::ParseCsv(c.text, c.separator)), Show(c.rows));
}

// An empty last cell is dropped only when it was not quoted: "a," gives one cell, while a closed
// pair of quotes in the same place gives a second, empty one. A closing quote ends its cell and
// takes one separator with it, so in "a",,b the first comma belongs to the quote and the second
// ends an empty cell, giving a, empty, b. For the same reason text straight after a closing quote
// starts a new cell. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Text, ParseCsvCases,
    testing::Values(
        ParseCase{"EmptyTextHasNoRows", "", {}},
        ParseCase{"TrailingEmptyCellIsDropped", "a,b,", {{"a", "b"}}},
        ParseCase{"InnerEmptyCellIsKept", "a,,b", {{"a", "", "b"}}},
        ParseCase{"LeadingEmptyCellIsKept", ",a", {{"", "a"}}},
        ParseCase{"SeparatorsOnlyLoseOnlyTheLastCell", ",,", {{"", ""}}},
        ParseCase{"LoneSeparatorIsOneEmptyCell", ",", {{""}}},
        ParseCase{"BlankLinesAndTrailingBreakAddNoRow", "a\n\n\nb\n", {{"a"}, {"b"}}},
        ParseCase{"CrLfIsOneRowEnd", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"LoneCrEndsARow", "a\rb", {{"a"}, {"b"}}},
        ParseCase{"LfCrIsTwoRowEndsButNoBlankRow", "a\n\rb", {{"a"}, {"b"}}},
        ParseCase{"EmptyLastCellDroppedBeforeLineBreak", "a,\nb", {{"a"}, {"b"}}},
        ParseCase{"QuotedSeparatorStaysInCell", "\"x,y\",z", {{"x,y", "z"}}},
        ParseCase{"QuotedLineBreaksStayInCell", "\"x\r\ny\"\nz", {{"x\r\ny"}, {"z"}}},
        ParseCase{"DoubledQuoteInsideQuotes", "\"a\"\"b\"", {{"a\"b"}}},
        ParseCase{"BackslashQuoteInsideQuotes", "\"a\\\"b\"", {{"a\"b"}}},
        ParseCase{"BackslashNInsideQuotesIsLineFeed", "\"a\\nb\"", {{"a\nb"}}},
        ParseCase{"BackslashNOutsideQuotesStays", "a\\nb", {{"a\\nb"}}},
        ParseCase{"OtherBackslashInsideQuotesStays", "\"a\\tb\"", {{"a\\tb"}}},
        // The second backslash of a pair still escapes the quote that follows it.
        ParseCase{"BackslashPairThenQuoteStaysOpen", "\"a\\\\\",b", {{"a\\\",b"}}},
        ParseCase{"TextBeforeQuoteJoinsQuotedText", "ab\"cd\"", {{"abcd"}}},
        ParseCase{"TextAfterClosingQuoteStartsNewCell", "\"ab\"cd", {{"ab", "cd"}}},
        ParseCase{"EmptyQuotedCellIsACell", "\"\",x", {{"", "x"}}},
        ParseCase{"EmptyQuotedCellAtLineEnd", "a,\"\"\nb", {{"a", ""}, {"b"}}},
        ParseCase{"ClosingQuoteSwallowsOneSeparator", "\"a\",,b", {{"a", "", "b"}}},
        ParseCase{"UnterminatedQuoteRunsToEnd", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        ParseCase{"UnterminatedEmptyQuoteGivesNoCell", "a,\"", {{"a"}}},
        ParseCase{"BackslashAtEndInsideQuotes", "\"a\\", {{"a\\"}}},
        ParseCase{"QuoteAtEndInsideQuotesCloses", "\"a\"", {{"a"}}},
        ParseCase{"NothingIsTrimmed", " a , b ", {{" a ", " b "}}},
        ParseCase{"RowsMayDifferInLength", "a,b,c\nd\ne,f", {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
        ParseCase{"OtherSeparator", "a;b,c;", {{"a", "b,c"}}, ';'},
        ParseCase{"TabSeparator", "a\tb\n", {{"a", "b"}}, '\t'},
        ParseCase{
            "NulBytesAreOrdinary", std::string("a\0b,c", 5), {{std::string("a\0b", 3), "c"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Each row records the line it begins on, and an unterminated quote the line it opens on.
TEST(ParseCsv, RowsRecordTheirFirstLineAndWhereAQuoteNeverCloses) {
    struct Case {
        const char* name;
        std::string text;
        // One entry for each row returned, counted from 1. Blank lines give no row but still move
        // the count on.
        std::vector<std::size_t> lines;
        // 0 means that each quote was closed; it cannot be mistaken for a line, since lines start
        // at 1.
        std::size_t unterminatedQuoteLine;
    };
    const Case cases[] = {
        {"one row per line", "a\nb\nc", {1, 2, 3}, 0},
        {"blank lines are counted", "a\n\n\nb\n", {1, 4}, 0},
        {"CR LF is one line break", "a\r\n\r\nb\r\n", {1, 3}, 0},
        {"a lone CR is one line break", "a\r\rb", {1, 3}, 0},
        {"LF CR is two line breaks", "a\n\rb", {1, 3}, 0},
        {"line breaks inside quotes", "\"x\ny\r\nz\rw\"\nq", {1, 5}, 0},
        {"an escaped line feed is no line break", "\"x\\ny\"\nq", {1, 2}, 0},
        {"a row may start with a quote", "a\n\"b\",c\n", {1, 2}, 0},
        {"unterminated quote", "k,v\na,\"open\nb,c\nd,e\n", {1, 2}, 2},
        {"the first unterminated quote counts", "k\n\n\"x", {1, 3}, 3},
    };
    for (const Case& c : cases) {
        const CsvRows rows = CsvReader::ParseCsv(c.text, ',');
        EXPECT_EQ(rows.lines, c.lines) << c.name;
        EXPECT_EQ(rows.unterminatedQuoteLine, c.unterminatedQuoteLine) << c.name;
    }
    // Rows built by hand count as consecutive lines.
    const CsvRows byHand{{"a"}, {"b"}};
    EXPECT_EQ(byHand.LineOf(1), 2u);
}

// Rows of every length, between every form of line break and with line breaks inside quotes,
// so that breaks fall at every position of the counter's eight-byte steps.
TEST(ParseCsv, RowLinesHoldForBreaksAtEveryPosition) {
    const char* const breaks[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\r\r", "\n\r"};
    // Lines added by the break at the same index above; the two arrays must be changed together.
    // CR LF counts once, LF CR twice.
    const int breakLines[] = {1, 1, 1, 2, 2, 2, 2};
    // A fixed seed and a generator written out here give the same text on every run and with every
    // standard library.
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        // Takes the upper bits, because the low bits of such a generator repeat after short
        // periods.
        return (state >> 16) % n;
    };
    std::string text;
    std::vector<std::size_t> expected;
    std::size_t line = 1;
    for (int r = 0; r < 400; ++r) {
        expected.push_back(line);
        // The leading r keeps the row from being empty, so each pass gives exactly one row. It
        // also stands between two breaks, so a CR that ends one row cannot pair with an LF from
        // the next. The 0 to 12 x characters shift where the break falls.
        text += "r" + std::string(next(13), 'x');
        if (next(3) == 0) {  // a quoted cell with line breaks of its own
            const int b = static_cast<int>(next(7));
            text += ",\"a" + std::string(next(9), 'y') + breaks[b] + "b\"";
            // A break inside quotes does not end the row, but the next row begins that much
            // further down.
            line += static_cast<std::size_t>(breakLines[b]);
        }
        const int b = static_cast<int>(next(7));
        text += breaks[b];
        line += static_cast<std::size_t>(breakLines[b]);
    }
    const CsvRows rows = CsvReader::ParseCsv(text, ',');
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows.lines, expected);
}

// Every prefix of a sheet that uses every rule must parse without reading past the text (the
// sanitizer build checks the reads) and must never yield an empty row.
TEST(ParseCsv, EveryTruncationOfAQuotedSheetIsSafe) {
    const std::string sheet =
        "id,name,note\r\n1,\"a,\"\"b\"\"\",\"x\\ny\\\"z\"\n\n2,ab\"cd\"ef,\"unterminated\\";
    for (std::size_t n = 0; n <= sheet.size(); ++n) {
        // The prefix is a string of its own, so a parser that looks too far ahead does not find
        // the rest of the sheet there.
        const std::string prefix = sheet.substr(0, n);
        const CsvRows rows = CsvReader::ParseCsv(prefix, ',');
        for (auto& row : rows) EXPECT_FALSE(row.empty()) << "prefix length " << n;
    }
    // The whole sheet also has its cells checked: ab"cd"ef splits into abcd and ef, and the
    // backslash at the very end of the open quote is kept.
    EXPECT_EQ(Show(CsvReader::ParseCsv(sheet, ',')), Show({{"id", "name", "note"},
                                                           {"1", "a,\"b\"", "x\ny\"z"},
                                                           {"2", "abcd", "ef", "unterminated\\"}}));
}

}  // namespace
