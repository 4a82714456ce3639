// The shipped "localize" tables: one for every culture a device language can select (the
// offered languages and every other device language the start-up choice may land on), all with
// the same keys.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "localization/LanguageData.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "localization/LocalizeProvider.h"
#include "localization/R.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;

namespace {

// The device languages the game offers the player, in the order of its language list.
const SystemLanguage kOffered[] = {
    SystemLanguage::English,           SystemLanguage::French,
    SystemLanguage::Japanese,          SystemLanguage::Korean,
    SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional,
    SystemLanguage::Russian,           SystemLanguage::Portuguese,
    SystemLanguage::Indonesian,        SystemLanguage::Spanish,
    SystemLanguage::Vietnamese,        SystemLanguage::Thai,
};

// Keys that code and screens ask for.
const char* const kNeededKeys[] = {
    "play",           "store",          "no_ads",  "battle",      "library",
    "artifact",  // R.localize
    "level_complete", "next_level",     "restart", "skip",        "watch_video_to_skip",
    "try_again",      "loading",        "level",   "save_failed", "save_restored",
    "level_error",    "previous_level",  // the failure screens
};

std::map<std::string, std::string> Entries(const LanguageData& table) {
    return {table.data.begin(), table.data.end()};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

struct ContentTablesTest : ::testing::Test {
    engine::HeadlessRun run;

    std::map<std::string, std::string> Table(SystemLanguage language) {
        const std::string folder =
            LocalizeProvider::FolderOf(*Locale::GetCultureInfoByLanguage(language));
        auto table = engine::Assets::Load<LanguageData>("Localization/" + folder + "/localize");
        if (!table) ADD_FAILURE() << "no table for " << folder;
        return table ? Entries(*table) : std::map<std::string, std::string>{};
    }
};

}  // namespace

TEST_F(ContentTablesTest, EveryOfferedLanguageHasATableWithTheSameKeysAsEnglish) {
    LogCapture log;
    const auto english = Table(SystemLanguage::English);
    std::set<std::string> englishKeys;
    for (auto& [key, text] : english) englishKeys.insert(key);
    for (const char* key : kNeededKeys) EXPECT_TRUE(englishKeys.count(key)) << key;

    for (SystemLanguage language : kOffered) {
        SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
        const auto table = Table(language);
        std::set<std::string> keys;
        for (auto& [key, text] : table) {
            keys.insert(key);
            EXPECT_FALSE(text.empty()) << key;
        }
        EXPECT_EQ(keys, englishKeys);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error),
              0);  // no repeats, no bad rows
}

TEST_F(ContentTablesTest, TranslationsKeepThePlaceholdersAndAreNotEnglishCopies) {
    const auto english = Table(SystemLanguage::English);
    for (SystemLanguage language : kOffered) {
        if (language == SystemLanguage::English) continue;
        SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
        const auto table = Table(language);
        std::size_t same = 0;
        for (auto& [key, text] : english) {
            auto it = table.find(key);
            if (it == table.end()) continue;
            EXPECT_EQ(Count(it->second, "{0}"), Count(text, "{0}")) << key;
            EXPECT_EQ(Count(it->second, "{"), Count(text, "{")) << key;
            if (it->second == text) ++same;
        }
        // A few words (a "Level {0}" label) may be the same in another language; most are not.
        EXPECT_LT(same, english.size() / 4) << same << " texts are the English ones";
    }
}

TEST_F(ContentTablesTest, TheCatalogueAndTheAccessorsSpeakEachOfferedLanguage) {
    auto& catalogue = Localization::Current();
    std::set<std::string> plays;
    for (SystemLanguage language : kOffered) {
        SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
        catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(language));
        LogCapture log;
        for (auto text : {R::localize::play(), R::localize::store(), R::localize::no_ads(),
                          R::localize::battle(), R::localize::library(), R::localize::artifact()})
            EXPECT_FALSE(text.empty());
        for (const char* key : kNeededKeys)
            EXPECT_FALSE(catalogue.Get("localize", key).empty()) << key;
        EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist"), 0);
        plays.insert(R::localize::play());
    }
    EXPECT_EQ(plays.size(), 12u);  // each language words "Play" its own way
}

// A device whose language is outside the offered list still selects that language at start-up
// (a Hungarian phone gets "hu"); its labels must not fall back to "#localize_<key>" markers.
TEST_F(ContentTablesTest, EveryDeviceLanguageWithACultureHasACompleteTable) {
    const auto english = Table(SystemLanguage::English);
    auto& catalogue = Localization::Current();
    for (SystemLanguage language : Locale::SupportLanguages()) {
        SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
        LogCapture log;
        catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(language));
        std::size_t same = 0;
        for (auto& [key, text] : english) {
            const std::string translated = catalogue.Get("localize", key);
            EXPECT_FALSE(translated.empty()) << key;
            EXPECT_EQ(Count(translated, "{0}"), Count(text, "{0}")) << key;
            if (language != SystemLanguage::English && translated == text) ++same;
        }
        EXPECT_LT(same, english.size() / 4) << same << " texts are the English ones";
        EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist"), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
        EXPECT_EQ(Table(language).size(), english.size());  // no keys beyond English's
    }
}
