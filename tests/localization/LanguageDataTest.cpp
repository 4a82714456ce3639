// Decoding the CSV form of a table, and what bad tables do to the catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempContent.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/LanguageData.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "localization/LocalizeHelper.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Decoding has two grades of failure, and the tests hold them apart: a fault in the table as a
// whole raises FormatException, while a fault in one row drops that row, logs an error and may
// list its key for the English fallback. Some tests pass text straight to FromCsv and inspect the
// map, the exception or the captured log. The others write files into a TempContent folder, start
// a HeadlessRun on it and go through Assets or the Localization catalogue, so the files have to be
// written before they are asked for.
const char* const kPath = "Localization/en/localize";

// Returns a marker instead of an empty string for a missing key, because an empty text is a legal
// value: the "empty" row below must give "", not "<absent>".
std::string TextOf(const LanguageData& table, const std::string& key) {
    auto it = table.data.find(key);
    return it == table.data.end() ? "<absent>" : it->second;
}

}  // namespace

TEST(LanguageDataTest, CellsAreReadAsTheSheetFormatDefines) {
    LogCapture log;
    // The input mixes a leading byte order mark, CRLF and LF line ends, a blank line and a last
    // row without a line end. None of these may cost a row or log anything, which the check on the
    // captured lines at the end confirms.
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
    // The CSV holds a backslash followed by the letter n here, two characters, and decoding turns
    // them into one real line break.
    EXPECT_EQ(TextOf(*table, "lines"), "one\ntwo");
    // Nothing after the comma is an empty text, not a missing cell, so the row is kept.
    EXPECT_EQ(TextOf(*table, "empty"), "");
    EXPECT_EQ(TextOf(*table, "spaced"), " Keep the blanks ");
    EXPECT_EQ(TextOf(*table, "level"), "Level {0}");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(LanguageDataTest, AHeaderAloneIsAnEmptyTable) {
    auto table = LanguageData::FromCsv("key,text\n", kPath);
    // A header without rows is a valid table and gives a non-null result, unlike a text without
    // even a header, which raises.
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
    EXPECT_NE(line.find("line 4"), std::string::npos) << line;
    EXPECT_NE(line.find("repeats line 2"), std::string::npos) << line;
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
        {"play,Play\n", "line 1: expected the header row key,text, found 'play,Play'"},
        {"key\n", "line 1: expected the header row key,text"},
        {"\nKey,Text\nplay,Play\n", "line 2: expected the header row key,text"},
        {"key,text,note\n", "line 1: expected the header row key,text"},
        {"key,text\nplay,\"Play\nstore,Store\n", "line 2: a quote opens here and never closes"},
        {"key,text\nplay,Play\r\n\r\nstore,\"Store\r\nhome,Home\r\n",
         "line 4: a quote opens here and never closes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            LanguageData::FromCsv(c.csv, kPath);
            ADD_FAILURE() << "decoded";
        } catch (const engine::FormatException& e) {
            const std::string message = e.what();
            // rfind with position 0 finds a match only at the very start, so this demands that the
            // message begins with the asset path.
            EXPECT_EQ(message.rfind(std::string(kPath) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

// One bad row costs that row: the rest of the table is read, and the error line names the asset,
// the line and (when it can be read) the key, which is listed for the English fallback.
TEST(LanguageDataTest, ABadRowIsLeftOutAloneWithAnErrorNamingTheLineAndTheKey) {
    struct Case {
        const char* csv;
        const char* says;
        const char* refusedKey;  // "" when the key itself cannot be read
    };
    const Case cases[] = {
        {"key,text\nplay,Play\nwatch,Watch a video, then skip\nstore,Store\n",
         "line 3 (key 'watch'): expected 2 cells key,text, found 3", "watch"},
        {"key,text\n\n\nplay,Play\nstore,\"Store\"\nwatch,\"Two\nlines\",extra\n",
         "line 6 (key 'watch'): expected 2 cells key,text, found 3", "watch"},
        {"key,text\nplay,Play\n,Orphan text\nstore,Store\n", "line 3: the key is empty", ""},
        {"key,text\nplay,Play\nwatch,Wa\xC3\nstore,Store\n",
         "line 3 (key 'watch'): the text is not valid UTF-8", "watch"},
        {"key,text\nplay,Play\nwa\xFF"
         "tch,Watch\nstore,Store\n",
         "line 3: the key is not valid UTF-8", ""},
        {"key,text\nplay,Play\nwatch,\xED\xA0\x80\nstore,Store\n",  // a lone surrogate
         "line 3 (key 'watch'): the text is not valid UTF-8", "watch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        LogCapture log;
        auto table = LanguageData::FromCsv(c.csv, kPath);
        ASSERT_TRUE(table);
        EXPECT_EQ(TextOf(*table, "play"), "Play");
        EXPECT_EQ(TextOf(*table, "store"), "Store");
        EXPECT_EQ(table->data.size(), 2u);
        EXPECT_EQ(TextOf(*table, "watch"), "<absent>");
        // Only a key that could be read can be looked up in English, so rows with an empty or
        // undecodable key must leave refusedKeys empty.
        if (*c.refusedKey)
            EXPECT_EQ(table->refusedKeys, std::vector<std::string>{c.refusedKey});
        else
            EXPECT_TRUE(table->refusedKeys.empty());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines().front().message;
        EXPECT_EQ(line.rfind(std::string(kPath) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find("the row is left out"), std::string::npos) << line;
    }
}

// A language's table with a bad row shows the English text for that key and its own texts for
// the rest; a label never shows the key's marker for it.
TEST(LanguageDataTest, ARefusedRowTakesTheEnglishTextAndTheRestOfTheTableStays) {
    // Declared before the run so that it is destroyed after it; the folder stays in place for as
    // long as the run may read from it.
    loctest::TempContent content;
    content.Write("Localization/en/localize.csv", "key,text\nplay,Play\nstore,Store\n");
    content.Write("Localization/fr/localize.csv",
                  "key,text\nplay,Jo\xFFuer\nstore,Boutique\nskip,Passer\n");
    engine::HeadlessRun run(loctest::WithContent(content));
    auto& catalogue = Localization::Current();
    catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(engine::SystemLanguage::French));

    // The capture starts after the culture is chosen, yet must still see the French table's one
    // error, so this relies on the table being decoded at the first lookup.
    LogCapture log;
    engine::SceneObject& o = engine::SceneObject::Create("Label");
    auto& label = o.AddComponent<engine::Text>();
    o.AddComponent<LocalizeHelper>().Key = "play";
    run.Step();
    EXPECT_EQ(label.GetText(), "Play");
    EXPECT_EQ(catalogue.Get("localize", "store"), "Boutique");
    EXPECT_EQ(catalogue.Get("localize", "skip"), "Passer");
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find("Localization/fr/localize: line 2 (key 'play')"), std::string::npos)
        << line;
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist"), 0);

    // The English table itself has no table to fall back to: its bad row is simply left out.
    EXPECT_EQ(LanguageData::FallbackPath("Localization/fr/localize"), "Localization/en/localize");
    EXPECT_EQ(LanguageData::FallbackPath("Localization/en/localize"), "");
    // A path without a table name after the culture and a path outside the Localization folder
    // have no English counterpart, and an empty path says so.
    EXPECT_EQ(LanguageData::FallbackPath("Localization/fr"), "");
    EXPECT_EQ(LanguageData::FallbackPath("Configuration/fr/localize"), "");
}

TEST(LanguageDataTest, AnUnterminatedQuoteRaisesInsteadOfSwallowingTheLaterRows) {
    // Without the error the open quote would take the rest of the text as one text, and every
    // later key would be missing from the table.
    try {
        LanguageData::FromCsv("key,text\nplay,\"Play\nstore,Store\nhome,Home\n", kPath);
        ADD_FAILURE() << "decoded";
    } catch (const engine::FormatException& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(kPath) +
                      ": line 2: a quote opens here and never closes; close it with \", or write "
                      "a quote inside a quoted text as \"\"");
    }
    // Quotes that close, doubled quotes and quoted line breaks are no such slip.
    auto table =
        LanguageData::FromCsv("key,text\nplay,\"Say \"\"hi\"\"\nnow\"\nstore,Store\n", kPath);
    // Inside quotes a doubled quote gives one quote character and a real line break is kept as
    // part of the text.
    EXPECT_EQ(TextOf(*table, "play"), "Say \"hi\"\nnow");
    EXPECT_EQ(TextOf(*table, "store"), "Store");
}

TEST(LanguageDataTest, ABadTableOnDiskIsLoggedWithItsPathAndTheCatalogueCarriesOn) {
    loctest::TempContent content;
    content.Write("Localization/en/localize.csv", "key;text\nplay;Play\n");
    engine::RunSettings settings;
    settings.contentRoot = content.Root();
    engine::HeadlessRun run(settings);

    LogCapture log;
    // Assets::Load does not pass the decoding exception on: the caller gets null, and the
    // exception's type and message go into one error line. With semicolons the header is a single
    // cell, "key;text", hence the header error.
    EXPECT_EQ(engine::Assets::Load<LanguageData>(kPath), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().message;
    EXPECT_NE(line.find("cannot load 'Localization/en/localize'"), std::string::npos) << line;
    EXPECT_NE(line.find("FormatException"), std::string::npos) << line;
    EXPECT_NE(line.find("line 1: expected the header row key,text"), std::string::npos) << line;

    // Drops the error of the direct load above, so the single error counted at the end belongs to
    // the catalogue's own attempt, made across two lookups.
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
    // The text of notes.txt would decode as a table, but a file with that extension is not taken
    // for one.
    EXPECT_EQ(engine::Assets::Load<LanguageData>("Localization/en/notes"), nullptr);
}
