// Decoding the CSV form of a table, and what bad tables do to the catalogue.
#include <gtest/gtest.h>

#include "TempContent.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "localization/LanguageData.h"
#include "localization/Localization.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;

namespace {

const char* const kPath = "Localization/en/localize";

std::string TextOf(const LanguageData& table, const std::string& key) {
    auto it = table.data.find(key);
    return it == table.data.end() ? "<absent>" : it->second;
}

}  // namespace

TEST(LanguageDataTest, CellsAreReadAsTheSheetFormatDefines) {
    LogCapture log;
    auto table = LanguageData::FromCsv(
        "\xEF\xBB\xBFkey,text\r\n"
        "play,Play\r\n"
        "\r\n"
        "watch,\"Watch a video, then skip\"\r\n"
        "quote,\"Say \"\"hi\"\"\"\n"
        "lines,\"one\\ntwo\"\n"
        "empty,\n"
        "spaced, Keep the blanks \n"
        "level,Level {0}",
        kPath);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->data.size(), 7u);
    EXPECT_EQ(TextOf(*table, "play"), "Play");
    EXPECT_EQ(TextOf(*table, "watch"), "Watch a video, then skip");
    EXPECT_EQ(TextOf(*table, "quote"), "Say \"hi\"");
    EXPECT_EQ(TextOf(*table, "lines"), "one\ntwo");
    EXPECT_EQ(TextOf(*table, "empty"), "");
    EXPECT_EQ(TextOf(*table, "spaced"), " Keep the blanks ");
    EXPECT_EQ(TextOf(*table, "level"), "Level {0}");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(LanguageDataTest, AHeaderAloneIsAnEmptyTable) {
    auto table = LanguageData::FromCsv("key,text\n", kPath);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->data.empty());
}

TEST(LanguageDataTest, ARepeatedKeyTakesItsLaterTextWithAWarningNamingTheAsset) {
    LogCapture log;
    auto table =
        LanguageData::FromCsv("key,text\nplay,Play\nstore,Store\nplay,Play again\n", kPath);
    EXPECT_EQ(TextOf(*table, "play"), "Play again");
    EXPECT_EQ(table->data.size(), 2u);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find(kPath), std::string::npos) << line;
    EXPECT_NE(line.find("row 4"), std::string::npos) << line;
    EXPECT_NE(line.find("'play'"), std::string::npos) << line;
}

TEST(LanguageDataTest, BadTablesRaiseSayingWhatFailedAndWhere) {
    struct Case {
        const char* csv;
        const char* says;
    };
    const Case cases[] = {
        {"", "the table is empty"},
        {"\n\r\n", "the table is empty"},
        {"\xEF\xBB\xBF", "the table is empty"},
        {"play,Play\n", "row 1: expected the header row key,text, found 'play,Play'"},
        {"key\n", "row 1: expected the header row key,text"},
        {"Key,Text\nplay,Play\n", "row 1: expected the header row key,text"},
        {"key,text,note\n", "row 1: expected the header row key,text"},
        {"key,text\nplay,Play\nwatch,Watch a video, then skip\n",
         "row 3 (key 'watch'): expected 2 cells key,text, found 3"},
        {"key,text\n,Orphan text\n", "row 2: the key is empty"},
        {"key,text\nplay,Pl\xC3\n", "row 2 (key 'play'): the text is not valid UTF-8"},
        {"key,text\npl\xFF"
         "ay,Play\n",
         "row 2: the key is not valid UTF-8"},
        {"key,text\nplay,\xED\xA0\x80\n", "the text is not valid UTF-8"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            LanguageData::FromCsv(c.csv, kPath);
            ADD_FAILURE() << "decoded";
        } catch (const engine::FormatException& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string(kPath) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

TEST(LanguageDataTest, AnUnterminatedQuoteRunsToTheEndAndDoesNotRaise) {
    // The parser lets an open quote take the rest of the text; the last row keeps it all.
    auto table = LanguageData::FromCsv("key,text\nplay,\"Play\nstore,Store\n", kPath);
    EXPECT_EQ(TextOf(*table, "play"), "Play\nstore,Store\n");
}

TEST(LanguageDataTest, ABadTableOnDiskIsLoggedWithItsPathAndTheCatalogueCarriesOn) {
    loctest::TempContent content;
    content.Write("Localization/en/localize.csv", "key,text\nplay,Play,extra\n");
    engine::RunSettings settings;
    settings.contentRoot = content.Root();
    engine::HeadlessRun run(settings);

    LogCapture log;
    EXPECT_EQ(engine::Assets::Load<LanguageData>(kPath), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find("cannot load 'Localization/en/localize'"), std::string::npos) << line;
    EXPECT_NE(line.find("FormatException"), std::string::npos) << line;
    EXPECT_NE(line.find("row 2 (key 'play')"), std::string::npos) << line;

    log.Clear();
    EXPECT_EQ(Localization::Current().Get("localize", "play"), "");
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-play "), 1);
    EXPECT_EQ(Localization::Current().Get("localize", "play"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // the table is not read again in this language
}

TEST(LanguageDataTest, ATableAssetIsFoundByPathWithoutItsExtension) {
    loctest::TempContent content;
    content.Write("Localization/en/localize.csv", "key,text\nplay,Play\n");
    content.Write("Localization/en/notes.txt", "key,text\nplay,Not a table\n");
    engine::RunSettings settings;
    settings.contentRoot = content.Root();
    engine::HeadlessRun run(settings);
    auto table = engine::Assets::Load<LanguageData>(kPath);
    ASSERT_TRUE(table);
    EXPECT_EQ(TextOf(*table, "play"), "Play");
    EXPECT_EQ(engine::Assets::Load<LanguageData>("Localization/en/notes"), nullptr);
}
