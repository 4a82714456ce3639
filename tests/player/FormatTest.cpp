// Composite formatting: placeholders, alignment, escapes, numeric formats and the error text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "player/CardTier.h"
#include "player/TypeResources.h"
#include "player/UtilityGame.h"

namespace {

// Compares the output of UtilityGame::Format with fixed texts. A table of rows, each with a value,
// a format and a result, runs through one parameterised test; the tests after it cover padding,
// escapes, enumerations, argument lists and failures. Failures do not throw: the call returns
// "Error Content!", which is what the failing cases compare with. The tests share no state and
// need no engine run.
struct NumberCase {
    FormatArg value;
    const char* format;
    const char* expected;
};

// Names a case in test listings by its format and expected text.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << "'" << c.format << "' -> '" << c.expected << "'";
}

// Holds nothing itself; it turns each table row into a test of its own.
class NumberFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FormatsInvariant) {
    const NumberCase& c = GetParam();
    // The format "N0" becomes "{0:N0}", while an empty one becomes plain "{0}" so that no colon is
    // left without a format.
    std::string composite = std::string("{0:") + c.format + "}";
    if (c.format[0] == '\0') composite = "{0}";
    EXPECT_EQ(UtilityGame::Format(composite, c.value), c.expected) << "format '" << c.format << "'";
}

// Halves round away from zero on the decimal digits: 2.675 with F2 gives 2.68 although the stored
// double lies slightly below 2.675. Commas after the last digit place divide by a thousand each,
// so 1234567 with "#,##0,K" becomes 1234.567 and prints 1,235K. A second section drops the minus
// sign, so -5 with "0;(0)" prints (5), but an empty one falls back to the first and keeps it. X
// follows the width of the argument: -1 gives eight digits as int and sixteen as int64.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormat,
    testing::Values(
        // plain text: float keeps seven significant digits, double fifteen
        NumberCase{42, "", "42"}, NumberCase{-7, "", "-7"},
        NumberCase{std::int64_t{9007199254740993}, "", "9007199254740993"},
        NumberCase{std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        NumberCase{std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        NumberCase{19.9f, "", "19.9"}, NumberCase{0.1f, "", "0.1"},
        NumberCase{1.0f / 3.0f, "", "0.3333333"}, NumberCase{1.0 / 3.0, "", "0.333333333333333"},
        NumberCase{12345678.0f, "", "1.234568E+07"}, NumberCase{1e15, "", "1E+15"},
        NumberCase{123456789012345.0, "", "123456789012345"}, NumberCase{0.0001, "", "0.0001"},
        NumberCase{0.00001, "", "1E-05"}, NumberCase{-0.0, "", "0"}, NumberCase{2.5, "", "2.5"},
        NumberCase{-1.5f, "", "-1.5"},
        // custom patterns
        NumberCase{19.9f, "0.#", "19.9"}, NumberCase{10.0f, "0.#", "10"},
        NumberCase{12.345, "0.#", "12.3"}, NumberCase{12.35, "0.#", "12.4"},
        NumberCase{0.05, "0.#", "0.1"}, NumberCase{0.04, "0.#", "0"}, NumberCase{-0.04, "0.#", "0"},
        NumberCase{-2.25, "0.#", "-2.3"}, NumberCase{3.14159, "0.00", "3.14"},
        NumberCase{2.0, "0.00", "2.00"}, NumberCase{5, "0.00", "5.00"}, NumberCase{7, "000", "007"},
        NumberCase{1234, "00", "1234"}, NumberCase{0.5, "#.##", ".5"},
        NumberCase{1234567.891, "#,##0.00", "1,234,567.89"}, NumberCase{-1234, "#,#", "-1,234"},
        NumberCase{1234567, "#,##0,K", "1,235K"}, NumberCase{1500000, "0,,", "2"},
        NumberCase{0.256, "0.0%", "25.6%"}, NumberCase{0.0256, "0\xE2\x80\xB0", "26\xE2\x80\xB0"},
        NumberCase{12345.678, "0.00E+00", "1.23E+04"}, NumberCase{0.00123, "0.0e0", "1.2e-3"},
        NumberCase{5, "'x'0\\#", "x5#"}, NumberCase{-5, "0;(0)", "(5)"},
        NumberCase{0, "0;(0);zero", "zero"}, NumberCase{0.001, "0.0;(0.0);zero", "zero"},
        NumberCase{-5, "0;;zero", "-5"}, NumberCase{9, "Level 0", "Level 9"},
        // a negative number that rounds to zero in its section, and a negative zero, are zeros
        NumberCase{-0.4, "0;(0)", "0"}, NumberCase{-0.0, "0;(0)", "0"},
        NumberCase{-0.004, "0.00;(0.0)", "0.00"}, NumberCase{-0.04, "0.0;(0.0);nil", "nil"},
        // standard formats
        NumberCase{1234567, "N0", "1,234,567"}, NumberCase{1234.5, "N", "1,234.50"},
        NumberCase{-1234.567, "N1", "-1,234.6"}, NumberCase{999.5, "N0", "1,000"},
        NumberCase{3.14159, "F2", "3.14"}, NumberCase{2.675, "F2", "2.68"},
        NumberCase{7, "F", "7.00"}, NumberCase{-0.001, "F2", "0.00"}, NumberCase{0.5f, "F0", "1"},
        NumberCase{1.5f, "f3", "1.500"}, NumberCase{5, "D3", "005"}, NumberCase{-5, "D3", "-005"},
        NumberCase{123, "D", "123"}, NumberCase{255, "X", "FF"}, NumberCase{255, "x4", "00ff"},
        NumberCase{-1, "X", "FFFFFFFF"}, NumberCase{std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
        NumberCase{12345.678, "E2", "1.23E+004"}, NumberCase{0, "E", "0.000000E+000"},
        NumberCase{0.1234, "P1", "12.3 %"}, NumberCase{-0.5, "P0", "-50 %"},
        NumberCase{12345, "G3", "1.23E+04"}, NumberCase{0.1 + 0.2, "R", "0.30000000000000004"},
        NumberCase{0.1 + 0.2, "G17", "0.30000000000000004"},
        NumberCase{1234.5, "C",
                   "\xC2\xA4"
                   "1,234.50"},
        NumberCase{-3, "C0",
                   "(\xC2\xA4"
                   "3)"},
        NumberCase{std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        NumberCase{std::numeric_limits<double>::infinity(), "", "Infinity"},
        NumberCase{-std::numeric_limits<float>::infinity(), "0.#", "-Infinity"},
        // texts and bools ignore the format part
        NumberCase{"abc", "N0", "abc"}, NumberCase{true, "", "True"},
        NumberCase{false, "D", "False"}));

TEST(UtilityGameFormat, PlaceholdersAlignmentAndEscapes) {
    EXPECT_EQ(UtilityGame::Format("{0} + {1} = {2}", 1, 2.5f, std::string("3.5")), "1 + 2.5 = 3.5");
    EXPECT_EQ(UtilityGame::Format("{1}{0}{1}", "a", "b"), "bab");
    // A positive width pads on the left and a negative one on the right.
    EXPECT_EQ(UtilityGame::Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(UtilityGame::Format("[{0,-8}]", "ab"), "[ab      ]");
    // The number is formatted first and padded afterwards: 3.14159 becomes "3.1", then gets three
    // spaces to reach six characters.
    EXPECT_EQ(UtilityGame::Format("[{0,6:0.0}]", 3.14159), "[   3.1]");
    EXPECT_EQ(UtilityGame::Format("[{0 , -4 }]", 7), "[7   ]");
    // The width is a minimum, so a longer text is not cut.
    EXPECT_EQ(UtilityGame::Format("[{0,2}]", "abcdef"), "[abcdef]");
    // Alignment counts characters, not bytes.
    EXPECT_EQ(UtilityGame::Format("[{0,4}]", "\xC3\xA9t\xC3\xA9"), "[ \xC3\xA9t\xC3\xA9]");
    // Doubled braces print one brace. Here the first two open a literal brace and the third starts
    // the placeholder.
    EXPECT_EQ(UtilityGame::Format("{{{0}}}", 5), "{5}");
    EXPECT_EQ(UtilityGame::Format("{{0}}", 5), "{0}");
    EXPECT_EQ(UtilityGame::Format("no placeholders"), "no placeholders");
    // Inside the format part, doubled braces are still escapes, and the quotes make the resulting
    // braces literal text around the digit.
    EXPECT_EQ(UtilityGame::Format("{0:'{{'0'}}'}", 5), "{5}");
    EXPECT_EQ(UtilityGame::Format("{0}", "{1}"), "{1}");  // arguments are not re-read
    // A null text pointer prints as nothing instead of failing.
    EXPECT_EQ(UtilityGame::Format("{0}", static_cast<const char*>(nullptr)), "");
    // int64 and unsigned keep their value whatever their width
    EXPECT_EQ(UtilityGame::Format("{0}/{1}", std::int64_t{1} << 40, 4000000000u),
              "1099511627776/4000000000");
}

enum class Unnamed : std::uint8_t { A = 1 };
// Every bit is set, so reading the value as signed would print -1.
enum class Wide : std::uint64_t { Top = ~std::uint64_t{0} };
// The underlying type is char, yet the value has to print as the number 98 and not as the letter.
enum class Letters : char { B = 'b' };

// An enumeration prints as its name, as a number on request, and never takes a number's format.
TEST(UtilityGameFormat, EnumerationsPrintTheirNames) {
    EXPECT_EQ(UtilityGame::Format("{0} {1}", TypeResourcesValue::Gold, TypeResources::Fragment),
              "Gold Fragment");
    // Alignment applies to the name: "Gem" gets three spaces to fill six places.
    EXPECT_EQ(UtilityGame::Format("[{0,-6}]", TypeResourcesValue::Gem), "[Gem   ]");
    EXPECT_EQ(UtilityGame::Format("{0:G}/{0:g}", TypeResourcesValue::None), "None/None");
    EXPECT_EQ(UtilityGame::Format("{0:D}/{0:d}", TypeResourcesValue::None), "-1/-1");
    // Hexadecimal enumeration values are padded to the full width of the type, unlike plain
    // integers, where 255 prints just FF.
    EXPECT_EQ(UtilityGame::Format("{0:X}", TypeResourcesValue::None), "FFFFFFFF");
    EXPECT_EQ(UtilityGame::Format("{0:x}", TypeResources::Fragment), "00000003");
    // A value without a name prints its number; "F" names the values that make it up.
    EXPECT_EQ(UtilityGame::Format("{0}", static_cast<TypeResources>(7)), "7");
    // The bits of RARE and LEGEND together make 6, so both names are listed.
    EXPECT_EQ(UtilityGame::Format("{0:F}", static_cast<CardTier>(6)), "RARE, LEGEND");
    // No set of named values adds up to 7 here, so the number is printed instead.
    EXPECT_EQ(UtilityGame::Format("{0:F}", static_cast<TypeResources>(7)), "7");
    EXPECT_EQ(UtilityGame::Format("{0:F}", CardTier::COMMON), "COMMON");
    // A type that registered no names prints numbers, two hex digits per byte.
    EXPECT_EQ(UtilityGame::Format("{0}|{0:X}", Unnamed::A), "1|01");
    EXPECT_EQ(UtilityGame::Format("{0}", static_cast<Unnamed>(200)), "200");
    EXPECT_EQ(UtilityGame::Format("{0}|{0:X}", Wide::Top), "18446744073709551615|FFFFFFFFFFFFFFFF");
    EXPECT_EQ(UtilityGame::Format("{0}", Letters::B), "98");
    // Number formats fail on an enumeration, and so do a doubled G and an unknown letter.
    for (const char* format : {"{0:N0}", "{0:X2}", "{0:0.#}", "{0:GG}", "{0:Q}"})
        EXPECT_EQ(UtilityGame::Format(format, TypeResourcesValue::Gold), "Error Content!")
            << format;
}

TEST(UtilityGameFormat, ListsOfArguments) {
    std::vector<FormatArg> args{"x", 3, 1.25};
    EXPECT_EQ(UtilityGame::Format("{0}{1}{2}", args), "x31.25");
    EXPECT_EQ(UtilityGame::Format("{0}{1}", {FormatArg(1), FormatArg("y")}), "1y");
    // Three arguments have the indexes 0 to 2, so index 3 is out of range.
    EXPECT_EQ(UtilityGame::Format("{3}", args), "Error Content!");
}

TEST(UtilityGameFormat, EveryFailureGivesErrorContent) {
    // The argument is 1.5, which is why D2 and X fail here although they work for integers. A
    // space before the index is refused, while spaces after it are accepted elsewhere. Other rows
    // leave a brace or a quote open, or ask for an index, width or precision that is too large.
    const char* bad[] = {
        "{1}",  // a second argument with only one given
        "{",     "}",         "a } b",     "{0",      "{0,}",      "{0,-}",       "{ 0}",
        "{x}",   "{-1}",      "{0:",       "{0:{}",   "{0,5:",     "{0:Q}",       "{0:D2}",
        "{0:X}", "{0:F1000}", "{0:'open}", "{0:0\\}", "{9999999}", "{0,9999999}",
    };
    for (const char* format : bad)
        EXPECT_EQ(UtilityGame::Format(format, 1.5), "Error Content!") << "format " << format;
    // A placeholder with no arguments at all is a failure too.
    EXPECT_EQ(UtilityGame::Format("{0}"), "Error Content!");
}

// One placeholder pads to at most kMaxFormatWidth characters, so a short format text cannot ask
// for megabytes; a wider one is a failure like any other.
TEST(UtilityGameFormat, WidthIsCapped) {
    const int cap = UtilityGame::kMaxFormatWidth;
    EXPECT_EQ(cap, 1024);
    // The width includes the text itself: 1023 spaces and the "x" make 1024 characters.
    std::string widest = UtilityGame::Format("{0," + std::to_string(cap) + "}", "x");
    EXPECT_EQ(widest, std::string(cap - 1, ' ') + "x");
    EXPECT_EQ(UtilityGame::Format("{0,-" + std::to_string(cap) + "}", "x").size(),
              static_cast<std::size_t>(cap));
    // One above the limit on either side must fail, and so must a number of twenty digits, which
    // does not fit in 64 bits and must not wrap round to a small width.
    for (std::string wide :
         {"{0," + std::to_string(cap + 1) + "}", "{0,-" + std::to_string(cap + 1) + "}",
          std::string("{0,1000000}"), std::string("{0,99999999999999999999}")})
        EXPECT_EQ(UtilityGame::Format(wide, "x"), "Error Content!") << wide;
    // If the widths were honoured, these 300 placeholders would ask for 300 million characters.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "{0,1000000}";
    EXPECT_EQ(UtilityGame::Format(many, 1), "Error Content!");
}

}  // namespace
