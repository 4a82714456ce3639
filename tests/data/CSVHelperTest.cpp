// CSVHelper: runs of lines by a tag column, and ids out of file names.
#include <gtest/gtest.h>

#include "data/CSVHelper.h"
#include "engine/Engine.h"
#include "engine/Logger.h"

using Velkor::CsvTools::CSVHelper;
using Velkor::CsvTools::LineMap;

namespace {

// Lines with an "n" column numbering them and a "tag" column when the tag is not null.
std::vector<LineMap> Lines(std::initializer_list<const char*> tags) {
    std::vector<LineMap> lines;
    int n = 0;
    for (const char* tag : tags) {
        LineMap line;
        line["n"] = std::to_string(n++);
        if (tag) line["tag"] = tag;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::vector<std::string>> Numbers(const std::vector<std::vector<LineMap>>& groups) {
    std::vector<std::vector<std::string>> out;
    for (auto& g : groups) {
        out.emplace_back();
        for (auto& line : g) out.back().push_back(line.at("n"));
    }
    return out;
}

using G = std::vector<std::vector<std::string>>;

TEST(CSVHelperTextGroups, UntaggedLinesJoinTheRunAboveThem) {
    auto groups = CSVHelper::GetListGroupCSV(Lines({"1", nullptr, "1", "2", nullptr, "3"}), "tag");
    EXPECT_EQ(Numbers(groups), (G{{"0", "1", "2"}, {"3", "4"}, {"5"}}));
    // Leading untagged lines belong to the first run; white space and empty tags are no tag.
    groups = CSVHelper::GetListGroupCSV(Lines({nullptr, " ", "", "a ", " a", "b"}), "tag");
    EXPECT_EQ(Numbers(groups), (G{{"0", "1", "2", "3", "4"}, {"5"}}));
    // A tag that comes back later starts a new run.
    EXPECT_EQ(Numbers(CSVHelper::GetListGroupCSV(Lines({"a", "b", "a"}), "tag")),
              (G{{"0"}, {"1"}, {"2"}}));
}

TEST(CSVHelperTextGroups, NoTaggedLineWarnsAndAnswersTheWholeInput) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    auto groups = CSVHelper::GetListGroupCSV(Lines({nullptr, " "}), "tag");
    EXPECT_EQ(Numbers(groups), (G{{"0", "1"}}));
    EXPECT_EQ(log.CountExact(engine::LogLevel::Warning, "Load Group csv count = 0"), 1);
    EXPECT_EQ(CSVHelper::GetListGroupCSV({}, "tag").size(), 1u);
}

TEST(CSVHelperIntegerGroups, GroupsByNumberAndRefusesBadTags) {
    EXPECT_EQ(Numbers(CSVHelper::getListGroupCSV(Lines({"1", "1", "2", "2", "3"}), "tag")),
              (G{{"0", "1"}, {"2", "3"}, {"4"}}));
    // Tags compare as numbers.
    EXPECT_EQ(Numbers(CSVHelper::getListGroupCSV(Lines({"1", "01", nullptr, "+1", "2"}), "tag")),
              (G{{"0", "1", "2", "3"}, {"4"}}));
    EXPECT_THROW(CSVHelper::getListGroupCSV(Lines({"1", "x"}), "tag"), engine::FormatException);
    EXPECT_THROW(CSVHelper::getListGroupCSV(Lines({"1", " 2"}), "tag"), engine::FormatException);
    EXPECT_THROW(CSVHelper::getListGroupCSV(Lines({"99999999999"}), "tag"),
                 engine::OverflowException);
    try {
        CSVHelper::getListGroupCSV(Lines({nullptr, nullptr}), "tag");
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "result must not null");
    }
}

TEST(CSVHelperFileNames, ReadTheIdBetweenTheFirstTwoUnderscores) {
    EXPECT_EQ(CSVHelper::GetIdFromFileName("level_12"), 12);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("map_3_x"), 3);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("a_-4_"), -4);
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level12"), engine::IndexOutOfRangeException);
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level_"), engine::FormatException);
    EXPECT_THROW(CSVHelper::GetIdFromFileName("level_x_1"), engine::FormatException);
}

}  // namespace
