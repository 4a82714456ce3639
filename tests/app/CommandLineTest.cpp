/*
 * Pins down how a command line becomes an Options value and how a wrong one is refused. Accepted
 * lines are compared field by field; refused ones sit in a table that pairs each line with a text
 * its CommandLineError must contain. One parameterised test runs over that table, and two helpers
 * give its rows a readable printout and a test name.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cctype>

namespace harbour {
namespace {

TEST(CommandLine, ReadsEveryFlag) {
    Options o = ParseCommandLine({"--headless", "--screenshot", "a.png", "--level", "3", "--frames",
                                  "20", "--size", "1080x2340", "--language", "th", "--data-dir",
                                  "/tmp/h", "--reset", "--yes", "--record", "r.txt"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.frames, 20);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 2340);
    EXPECT_EQ(o.language, "th");
    EXPECT_EQ(o.dataDir, "/tmp/h");
    EXPECT_TRUE(o.reset);
    EXPECT_TRUE(o.yes);
    EXPECT_EQ(o.record, "r.txt");
    EXPECT_FALSE(o.autoplay.has_value());
}

TEST(CommandLine, LanguageCodesInAnyCaseAndPicturesInAnyCaseOfPng) {
    // The code is accepted in either case but kept as typed, so a reader of this field has to
    // match it without regard to case.
    EXPECT_EQ(ParseCommandLine({"--language", "TH"}).language, "TH");
    EXPECT_EQ(ParseCommandLine({"--language", "es"}).language, "es");
    EXPECT_EQ(ParseCommandLine({"--screenshot", "SHOT.PNG"}).screenshot, "SHOT.PNG");
}

TEST(CommandLine, AutoplayTakesAnOptionalCount) {
    EXPECT_EQ(ParseCommandLine({"--autoplay"}).autoplay, 6);
    EXPECT_EQ(ParseCommandLine({"--autoplay", "1000"}).autoplay, 1000);
    // A following word that is itself a flag is not taken as the count: the default 6 applies and
    // --headless is still parsed.
    Options o = ParseCommandLine({"--autoplay", "--headless"});
    EXPECT_EQ(o.autoplay, 6);
    EXPECT_TRUE(o.headless);
}

struct BadLine {
    std::vector<std::string> args;
    std::string named;  // what the message must name
};

class CommandLineErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(CommandLineErrors, NameTheFlagOrValue) {
    try {
        ParseCommandLine(GetParam().args);
        // FAIL() records the failure and returns rather than throwing, so an accepted line does
        // not reach the catch.
        FAIL() << "accepted";
    } catch (const CommandLineError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
    }
}

// A case prints as its command line and is named by its words ("--size 10x10": size_10x10).
void PrintTo(const BadLine& c, std::ostream* os) {
    for (std::size_t i = 0; i < c.args.size(); ++i) *os << (i ? " " : "") << c.args[i];
}
std::string BadLineName(const testing::TestParamInfo<BadLine>& info) {
    std::string name;
    for (const std::string& arg : info.param.args) {
        if (!name.empty()) name += '_';
        // GoogleTest needs unique names of letters, digits and underscores: "--frames -1" becomes
        // frames_1, so a row with "--frames 1" would clash with it.
        for (char ch : arg)
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    }
    return name;
}

// Quotes in an expected text, as in 'x', keep a short value from matching a stray letter of the
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    ::testing::Values(BadLine{{"--bogus"}, "--bogus"}, BadLine{{"--level"}, "--level"},
                      BadLine{{"--level", "7"}, "7"}, BadLine{{"--level", "x"}, "'x'"},
                      BadLine{{"--frames", "-1"}, "-1"}, BadLine{{"--size", "100"}, "'100'"},
                      BadLine{{"--size", "10x10"}, "10"}, BadLine{{"--size", "1080x"}, "--size"},
                      BadLine{{"--screenshot", "--headless"}, "--screenshot"},
                      BadLine{{"--record", "a", "--replay", "b"}, "--replay"},
                      BadLine{{"--autoplay", "0"}, "0"}, BadLine{{"--language", "de"}, "'de'"},
                      BadLine{{"--autoplay", "99999999999"}, "too large"},
                      BadLine{{"--frames", "-99999999999"}, "too small"},
                      BadLine{{"--screenshot", "a.jpg"}, "does not end in .png"},
                      BadLine{{"--screenshot", "png"}, "'png'"},
                      BadLine{{"--replay", "r.rec", "--level", "2"}, "--level"},
                      BadLine{{"--replay", "r.rec", "--size", "100x200"}, "--size"}),
    BadLineName);

}  // namespace
}  // namespace harbour
