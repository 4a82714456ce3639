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

// Most tests here hand CSV text straight to LanguageData::FromCsv and check the decoded map, the
// warnings it logs or the wording of the FormatException it throws. In those tests the path only
// labels messages. The last two tests write files to a temporary content root and start a headless
// run on it, so the same decoder is reached through Assets::Load and the catalogue. On that route
// a bad table does not throw: the caller gets a null pointer or empty text, and the reason goes to
// the log.
const char* const kPath = "Localization/en/localize";

// Returns a marker for a missing key, so that a key with empty text can be told apart from a key
// that is not in the table at all.
std::string TextOf(const LanguageData& table, const std::string& key) {
    auto it = table.data.find(key);
    return it == table.data.end() ? "<absent>" : it->second;
}

}  // namespace

// One input mixes the tolerated forms: a byte order mark, CRLF and LF line ends, a blank row, and
// a last row without a line end.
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
    // Seven rows follow the header; the blank row between "play" and "watch" adds no entry and no
    // message.
    EXPECT_EQ(table->data.size(), 7u);
    EXPECT_EQ(TextOf(*table, "play"), "Play");
    EXPECT_EQ(TextOf(*table, "watch"), "Watch a video, then skip");
    EXPECT_EQ(TextOf(*table, "quote"), "Say \"hi\"");
    // The C++ literal holds a backslash and an n, not a line break; the decoder turns that pair
    // into a real newline.
    EXPECT_EQ(TextOf(*table, "lines"), "one\ntwo");
    // A row that ends after its comma still has two cells, so the key exists with empty text.
    EXPECT_EQ(TextOf(*table, "empty"), "");
    // Blanks around unquoted text are part of the text and must not be trimmed.
    EXPECT_EQ(TextOf(*table, "spaced"), " Keep the blanks ");
    EXPECT_EQ(TextOf(*table, "level"), "Level {0}");
    EXPECT_TRUE(log.Lines().empty());
}

// A header without rows is valid, whereas text with no header at all raises "the table is empty".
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
    // Stops the test here if nothing was logged, because front() below needs at least one line.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find(kPath), std::string::npos) << line;
    EXPECT_NE(line.find("line 4"), std::string::npos) << line;
    EXPECT_NE(line.find("repeats line 2"), std::string::npos) << line;
    EXPECT_NE(line.find("'play'"), std::string::npos) << line;
}

TEST(LanguageDataTest, BadTablesRaiseSayingWhatFailedAndWhere) {
    struct Case {
        const char* csv;
        // A part of the expected message, looked for anywhere in it; the path prefix is checked
        // separately.
        const char* says;
    };
    const Case cases[] = {
        {"", "the table is empty"},
        {"\n\r\n", "the table is empty"},
        {"\xEF\xBB\xBF", "the table is empty"},
        {"play,Play\n", "line 1: expected the header row key,text, found 'play,Play'"},
        {"key\n", "line 1: expected the header row key,text"},
        {"\nKey,Text\nplay,Play\n", "line 2: expected the header row key,text"},
        {"key,text,note\n", "line 1: expected the header row key,text"},
        {"key,text\nplay,Play\nwatch,Watch a video, then skip\n",
         "line 3 (key 'watch'): expected 2 cells key,text, found 3"},
        {"key,text\n\n\nplay,\"Two\nlines\"\nwatch,Watch a video, then skip\n",
         "line 6 (key 'watch'): expected 2 cells key,text, found 3"},
        {"key,text\n,Orphan text\n", "line 2: the key is empty"},
        {"key,text\nplay,Pl\xC3\n", "line 2 (key 'play'): the text is not valid UTF-8"},
        {"key,text\npl\xFF"
         "ay,Play\n",
         "line 2: the key is not valid UTF-8"},
        {"key,text\nplay,\"Play\nstore,Store\n", "line 2: a quote opens here and never closes"},
        {"key,text\nplay,Play\r\n\r\nstore,\"Store\r\nhome,Home\r\n",
         "line 4: a quote opens here and never closes"},
        {"key,text\nplay,\xED\xA0\x80\n", "the text is not valid UTF-8"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            LanguageData::FromCsv(c.csv, kPath);
            ADD_FAILURE() << "decoded";
        } catch (const engine::FormatException& e) {
            const std::string message = e.what();
            // rfind with start position 0 can match only at the very beginning, so this tests that
            // the message starts with the asset path.
            EXPECT_EQ(message.rfind(std::string(kPath) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

TEST(LanguageDataTest, AnUnterminatedQuoteRaisesInsteadOfSwallowingTheLaterRows) {
    // Without the error the open quote would take the rest of the text as one text, and every
    // later key would be missing from the table.
    try {
        LanguageData::FromCsv("key,text\nplay,\"Play\nstore,Store\nhome,Home\n", kPath);
        ADD_FAILURE() << "decoded";
    } catch (const engine::FormatException& e) {
        // Compares the whole message, including its advice on how to mend the row, so any change
        // of wording has to be made here too.
        EXPECT_EQ(std::string(e.what()),
                  std::string(kPath) +
                      ": line 2: a quote opens here and never closes; close it with \", or write "
                      "a quote inside a quoted text as \"\"");
    }
    // Quotes that close, doubled quotes and quoted line breaks are no such slip.
    auto table =
        LanguageData::FromCsv("key,text\nplay,\"Say \"\"hi\"\"\nnow\"\nstore,Store\n", kPath);
    // Inside quotes a doubled quote gives one quote and a raw line break stays in the text, so the
    // row spans two lines and "store" is still read as the next row.
    EXPECT_EQ(TextOf(*table, "play"), "Say \"hi\"\nnow");
    EXPECT_EQ(TextOf(*table, "store"), "Store");
}

TEST(LanguageDataTest, ABadTableOnDiskIsLoggedWithItsPathAndTheCatalogueCarriesOn) {
    loctest::TempContent content;
    // The second row has three cells where two are expected, which makes the whole table fail to
    // load.
    content.Write("Localization/en/localize.csv", "key,text\nplay,Play,extra\n");
    engine::RunSettings settings;
    settings.contentRoot = content.Root();
    // The run takes its content root from the settings, so they must be filled in before it is
    // built.
    engine::HeadlessRun run(settings);

    LogCapture log;
    // The loader turns the decoder's exception into a null result and one error line.
    EXPECT_EQ(engine::Assets::Load<LanguageData>(kPath), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find("cannot load 'Localization/en/localize'"), std::string::npos) << line;
    EXPECT_NE(line.find("FormatException"), std::string::npos) << line;
    EXPECT_NE(line.find("line 2 (key 'play')"), std::string::npos) << line;

    // Drops the error of the direct load above, so the counts below cover only what the two
    // lookups log.
    log.Clear();
    EXPECT_EQ(Localization::Current().Get("localize", "play"), "");
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-play "), 1);
    EXPECT_EQ(Localization::Current().Get("localize", "play"), "");
    // The first lookup tries the table again and logs this one error; the second is answered from
    // the remembered failure.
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
    // The file holds well-formed CSV, but its .txt extension keeps it from being found as a table.
    EXPECT_EQ(engine::Assets::Load<LanguageData>("Localization/en/notes"), nullptr);
}
