// Device languages to culture records, and the culture records themselves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "localization/CultureInfo.h"
#include "localization/Locale.h"
#include "localization/LocalizeProvider.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;

namespace {

// Checks the mapping from device language to culture record to table folder against a hand-written
// list, then the CultureInfo records alone. Locale is asked inside a headless run held by the
// fixture, while the CultureInfo tests need no run. Two kinds of sameness matter throughout:
// comparing get() asks whether two pointers share one record, and == asks whether two records mean
// the same culture. Languages without a row do not fail; they give a fallback and log a warning.
const char* const kUnknownWarning = "The system language of this application is Unknown";
// Used for values that are no known language, while Unknown has its own text above. Both are
// compared with CountExact, so they must equal the whole logged message.
const char* const kNotFoundWarning = "The system language of this application cannot be found!";

// The whole table, in its order, with each row's culture name and table folder.
struct Row {
    SystemLanguage language;
    const char* culture;
    // Folder names are the culture name in lower case without the hyphen: "zh-CN" is stored under
    // "zhcn".
    const char* folder;
};
// The order of the rows matters, because it is compared with the order of
// Locale::SupportLanguages(). Chinese and ChineseSimplified share one culture and one folder, so
// the 42 languages need only 41 folders.
const std::vector<Row> kTable = {
    {SystemLanguage::Afrikaans, "af", "af"},
    {SystemLanguage::Arabic, "ar", "ar"},
    {SystemLanguage::Basque, "eu", "eu"},
    {SystemLanguage::Belarusian, "be", "be"},
    {SystemLanguage::Bulgarian, "bg", "bg"},
    {SystemLanguage::Catalan, "ca", "ca"},
    {SystemLanguage::Chinese, "zh-CN", "zhcn"},
    {SystemLanguage::ChineseSimplified, "zh-CN", "zhcn"},
    {SystemLanguage::ChineseTraditional, "zh-TW", "zhtw"},
    {SystemLanguage::Czech, "cs", "cs"},
    {SystemLanguage::Danish, "da", "da"},
    {SystemLanguage::Dutch, "nl", "nl"},
    {SystemLanguage::English, "en", "en"},
    {SystemLanguage::Estonian, "et", "et"},
    {SystemLanguage::Faroese, "fo", "fo"},
    {SystemLanguage::Finnish, "fi", "fi"},
    {SystemLanguage::French, "fr", "fr"},
    {SystemLanguage::German, "de", "de"},
    {SystemLanguage::Greek, "el", "el"},
    {SystemLanguage::Hebrew, "he", "he"},
    {SystemLanguage::Hungarian, "hu", "hu"},
    {SystemLanguage::Icelandic, "is", "is"},
    {SystemLanguage::Indonesian, "id", "id"},
    {SystemLanguage::Italian, "it", "it"},
    {SystemLanguage::Japanese, "ja", "ja"},
    {SystemLanguage::Korean, "ko", "ko"},
    {SystemLanguage::Latvian, "lv", "lv"},
    {SystemLanguage::Lithuanian, "lt", "lt"},
    {SystemLanguage::Norwegian, "no", "no"},
    {SystemLanguage::Polish, "pl", "pl"},
    {SystemLanguage::Portuguese, "pt", "pt"},
    {SystemLanguage::Romanian, "ro", "ro"},
    {SystemLanguage::Russian, "ru", "ru"},
    {SystemLanguage::SerboCroatian, "hr", "hr"},
    {SystemLanguage::Slovak, "sk", "sk"},
    {SystemLanguage::Slovenian, "sl", "sl"},
    {SystemLanguage::Spanish, "es", "es"},
    {SystemLanguage::Swedish, "sv", "sv"},
    {SystemLanguage::Thai, "th", "th"},
    {SystemLanguage::Turkish, "tr", "tr"},
    {SystemLanguage::Ukrainian, "uk", "uk"},
    {SystemLanguage::Vietnamese, "vi", "vi"},
};

// GoogleTest builds a new fixture for each test, so each one gets its own headless run.
struct LocaleTest : ::testing::Test {
    engine::HeadlessRun run;
};

}  // namespace

TEST_F(LocaleTest, EveryRowGivesItsCultureAndFolderInTableOrderWithoutAMessage) {
    LogCapture log;
    std::vector<SystemLanguage> expectedOrder;
    for (const Row& row : kTable) {
        SCOPED_TRACE(std::string(engine::SystemLanguageName(row.language)));
        expectedOrder.push_back(row.language);
        EXPECT_TRUE(Locale::IsSupportLanguage(row.language));
        CultureInfoPtr culture = Locale::GetCultureInfoByLanguage(row.language);
        // Ends the test on a null record, since the next lines dereference it.
        ASSERT_TRUE(culture);
        EXPECT_EQ(culture->Name(), row.culture);
        EXPECT_EQ(LocalizeProvider::FolderOf(*culture), row.folder);
        // The same record object every time.
        EXPECT_EQ(culture.get(), Locale::GetCultureInfoByLanguage(row.language).get());
    }
    // Comparing the full vectors catches a missing or extra language as well as a changed order.
    EXPECT_EQ(Locale::SupportLanguages(), expectedOrder);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocaleTest, SupportLanguagesIsANewListEachRead) {
    auto first = Locale::SupportLanguages();
    ASSERT_EQ(first.size(), 42u);
    // Spoils the caller's list on purpose. The reads below must still give 42 languages starting
    // with Afrikaans, and Unknown must not have become supported.
    first.clear();
    first.push_back(SystemLanguage::Unknown);
    EXPECT_EQ(Locale::SupportLanguages().size(), 42u);
    EXPECT_EQ(Locale::SupportLanguages().front(), SystemLanguage::Afrikaans);
    EXPECT_FALSE(Locale::IsSupportLanguage(SystemLanguage::Unknown));
}

TEST_F(LocaleTest, ChineseAndChineseSimplifiedAreTwoEqualRecords) {
    auto chinese = Locale::GetCultureInfoByLanguage(SystemLanguage::Chinese);
    auto simplified = Locale::GetCultureInfoByLanguage(SystemLanguage::ChineseSimplified);
    auto traditional = Locale::GetCultureInfoByLanguage(SystemLanguage::ChineseTraditional);
    // Two languages with the same culture still have separate records, so code that asks "is this
    // the same culture?" has to compare values, not pointers.
    EXPECT_NE(chinese.get(), simplified.get());
    EXPECT_EQ(*chinese, *simplified);
    EXPECT_FALSE(*simplified == *traditional);
}

TEST_F(LocaleTest, EnglishEqualsTheDefaultCultureButIsAnotherRecord) {
    auto english = Locale::GetCultureInfoByLanguage(SystemLanguage::English);
    auto fallback = Locale::GetCultureInfo();
    EXPECT_EQ(fallback->Name(), "en");
    // The default is a record of its own, not the English row. This lets the fallback test below
    // tell a real fallback from a lookup that happened to land on English.
    EXPECT_NE(english.get(), fallback.get());
    EXPECT_EQ(*english, *fallback);
    EXPECT_EQ(fallback.get(), Locale::GetCultureInfo().get());
}

TEST_F(LocaleTest, UnusableLanguagesGiveTheDefaultWithOneWarningPerCall) {
    struct Case {
        SystemLanguage language;
        const char* warning;
    };
    // Besides Unknown, the cases cast numbers that match no row, including a negative one, to show
    // that any such value is handled without an index running out of range.
    const Case cases[] = {
        {SystemLanguage::Unknown, kUnknownWarning},
        {static_cast<SystemLanguage>(43), kNotFoundWarning},
        {static_cast<SystemLanguage>(99), kNotFoundWarning},
        {static_cast<SystemLanguage>(-1), kNotFoundWarning},
    };
    auto french = Locale::GetCultureInfoByLanguage(SystemLanguage::French);
    for (const Case& c : cases) {
        // Traces the number, because the cast values have no language name to print.
        SCOPED_TRACE(static_cast<int>(c.language));
        EXPECT_FALSE(Locale::IsSupportLanguage(c.language));
        // Created anew in each round, so the counts below belong to one language only.
        LogCapture log;
        EXPECT_EQ(Locale::GetCultureInfoByLanguage(c.language).get(),
                  Locale::GetCultureInfo().get());
        // A fallback given by the caller is returned as the very same record, in place of the
        // default.
        EXPECT_EQ(Locale::GetCultureInfoByLanguage(c.language, french).get(), french.get());
        // An explicit null fallback is honoured and comes back as null, so a caller who passes one
        // must check the result.
        EXPECT_EQ(Locale::GetCultureInfoByLanguage(c.language, nullptr), nullptr);
        // Three lookups give three warnings: repeated calls are not silenced, and the fallback
        // used makes no difference. IsSupportLanguage adds no line, or the total below would be
        // higher.
        EXPECT_EQ(log.CountExact(LogLevel::Warning, c.warning), 3);
        EXPECT_EQ(log.Lines().size(), 3u);
    }
}

TEST(CultureInfoTest, NamesAreSpelledAsCultureNamesAndCompareByCulture) {
    EXPECT_EQ(CultureInfo("zh-CN").Name(), "zh-CN");
    // The given spelling is normalised, so "zh-cn" is stored as "zh-CN" and equals a record made
    // from that name.
    EXPECT_EQ(CultureInfo("zh-cn").Name(), "zh-CN");
    EXPECT_EQ(CultureInfo("zh-cn"), CultureInfo("zh-CN"));
    EXPECT_FALSE(CultureInfo("zh-CN") == CultureInfo("zh-TW"));
    // A language and its regional form are different cultures; nothing falls back from "en-GB" to
    // "en" in a comparison.
    EXPECT_FALSE(CultureInfo("en") == CultureInfo("en-GB"));
    // SameCulture accepts null on both sides: two nulls are the same, a null and a record are not.
    EXPECT_TRUE(SameCulture(nullptr, nullptr));
    EXPECT_FALSE(SameCulture(std::make_shared<CultureInfo>("en"), nullptr));
}

TEST(CultureInfoTest, NamesThatAreNoCultureRaiseAndNameTheValue) {
    // The names range from empty and malformed ones to "xx", which has the right shape but is
    // still refused.
    for (const char* name : {"", "zh_CN", "not a tag", "en--US", "xx", "-"}) {
        SCOPED_TRACE(name);
        try {
            CultureInfo culture(name);
            ADD_FAILURE() << "accepted as " << culture.Name();
        } catch (const engine::ArgumentException& e) {
            // The message must quote the rejected name, so for the empty name the test looks for
            // two single quotes in a row.
            EXPECT_NE(std::string(e.what()).find("'" + std::string(name) + "'"), std::string::npos)
                << e.what();
        }
    }
}

TEST(CultureInfoTest, CaseFollowsTheCulturesRules) {
    const CultureInfo english("en");
    const CultureInfo turkish("tr");
    // Upper case can have more letters than the source: six become seven here, so the conversion
    // cannot work letter by letter in place.
    EXPECT_EQ(english.ToUpper("straße"), "STRASSE");
    EXPECT_EQ(english.ToUpper("niveau terminé"), "NIVEAU TERMINÉ");
    EXPECT_EQ(english.ToLower("ЗАГРУЗКА"), "загрузка");
    EXPECT_EQ(english.ToUpper("i"), "I");
    // Turkish pairs the dotted i with a dotted capital, so the same input gives another result
    // than in English.
    EXPECT_EQ(turkish.ToUpper("i"), "İ");
    EXPECT_EQ(english.ToTitle("watch a video to skip"), "Watch A Video To Skip");
    // Title case raises the first letter but leaves a word that is already all capitals alone, so
    // "ADS" does not become "Ads".
    EXPECT_EQ(english.ToTitle("no ADS"), "No ADS");
    // Scripts without case pass through.
    EXPECT_EQ(english.ToUpper("ดูวิดีโอเพื่อข้าม"), "ดูวิดีโอเพื่อข้าม");
    // Bytes that are not UTF-8 come out as U+FFFD, never as a failure.
    EXPECT_EQ(english.ToUpper("a\xFF"
                              "b"),
              "A\xEF\xBF\xBD"
              "B");
}
