// The catalogue: lookups by category and key in the current language, language changes, the
// notification and the per-run lifetime.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TempContent.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "localization/Locale.h"
#include "localization/Localization.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;

namespace {

using loctest::WithContent;

// Gives each test a small content tree and a headless run on it, and drives the run's catalogue
// through language changes and lookups. A lookup goes from category to
// Localization/<folder>/<category>, loads that table on first use and answers later keys from
// memory. Setting a different culture forgets the loaded tables, logs one "language:" line and
// calls the handlers in the order they were added. Failed loads are remembered in the same way as
// good ones, so new files count only after the next change of language.
struct CatalogueTest : ::testing::Test {
    loctest::TempContent content;
    // Members are built in the order they are declared, so content must stay above run: the run's
    // settings are made from it. Destruction goes the other way, so the folder outlives the run.
    engine::HeadlessRun run{WithContent(content)};

    // The files are written after the run has started, which works because a table is read only
    // when a lookup asks for it.
    CatalogueTest() {
        content.Write("Localization/en/localize.csv",
                      "key,text\nplay,Play\nno_ads,No Ads\nPlay,PLAY KEY\n");
        content.Write("Localization/zhcn/localize.csv", "key,text\nplay,开始\n");
        content.Write("Localization/zhtw/localize.csv", "key,text\nplay,開始\n");
        content.Write("Localization/fr/localize.csv", "key,text\nplay,Jouer\n");
        content.Write("Localization/en/shop.csv", "key,text\nbuy,Buy\n");
    }

    // Asks for the catalogue on each call instead of keeping a reference, since it belongs to the
    // current run.
    Localization& catalogue() { return Localization::Current(); }
    void Use(SystemLanguage language) {
        catalogue().SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(language));
    }
};

}  // namespace

TEST_F(CatalogueTest, TheFirstLookupReadsTheEnglishTable) {
    EXPECT_EQ(catalogue().localCultureInfo()->Name(), "en");
    EXPECT_EQ(catalogue().Get("localize", "play"), "Play");
    EXPECT_EQ(catalogue().Get("shop", "buy"), "Buy");
    // The table path has no extension; "localize" in English is "Localization/en/localize", stored
    // as localize.csv.
    EXPECT_EQ(catalogue().Provider().TablePath("localize"), "Localization/en/localize");
}

TEST_F(CatalogueTest, ChangingTheLanguageLogsOnceAndLoadsTheNewFolder) {
    EXPECT_EQ(catalogue().Get("localize", "play"), "Play");
    LogCapture log;
    Use(SystemLanguage::ChineseSimplified);
    // The change itself logs one line and nothing more.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.CountExact(LogLevel::Info, "language: zh-CN"), 1);
    // The old table is gone but the new one is not read yet; the lookup on the next line loads it.
    EXPECT_FALSE(catalogue().Provider().IsContain("localize"));
    EXPECT_EQ(catalogue().Get("localize", "play"), "开始");
    EXPECT_EQ(catalogue().Provider().TablePath("localize"), "Localization/zhcn/localize");

    Use(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(catalogue().Get("localize", "play"), "開始");
    EXPECT_EQ(log.CountExact(LogLevel::Info, "language: zh-TW"), 1);
}

TEST_F(CatalogueTest, TheSameCultureAgainIsNoChange) {
    int notices = 0;
    catalogue().AddCultureInfoChanged([&](Localization&, EmptyEventArgs&) { ++notices; });
    Use(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(catalogue().Get("localize", "play"), "开始");
    // Taken after the table is loaded, so any later rise would mean that a repeated culture caused
    // a new read.
    const int decodes = engine::Assets::DecodeCount();

    LogCapture log;
    Use(SystemLanguage::ChineseSimplified);
    Use(SystemLanguage::Chinese);  // another record of the same culture
    // A new record with another spelling is still the same culture, because the comparison is by
    // value.
    catalogue().SetLocalCultureInfo(std::make_shared<CultureInfo>("zh-cn"));
    // Null is ignored: the current culture stays, and there is no reset to English.
    catalogue().SetLocalCultureInfo(nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // The single notice comes from the first switch to Chinese; the four later calls add none.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(catalogue().Provider().IsContain("localize"));
    EXPECT_EQ(catalogue().Get("localize", "play"), "开始");
    EXPECT_EQ(engine::Assets::DecodeCount(), decodes);
    EXPECT_EQ(catalogue().localCultureInfo()->Name(), "zh-CN");
}

TEST_F(CatalogueTest, EachCategoryIsReadOncePerLanguage) {
    const int before = engine::Assets::DecodeCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(catalogue().Get("localize", "play"), "Play");
        EXPECT_EQ(catalogue().Get("localize", "no_ads"), "No Ads");
        EXPECT_EQ(catalogue().Get("shop", "buy"), "Buy");
        EXPECT_EQ(catalogue().Get("shop", "play"), "");  // each category answers from its own table
    }
    // Twenty lookups cost two decodes, one for "localize" and one for "shop". The key missing from
    // "shop" does not make its table load again.
    EXPECT_EQ(engine::Assets::DecodeCount(), before + 2);
}

TEST_F(CatalogueTest, AMissingKeyGivesEmptyTextAndALineEveryTime) {
    LogCapture log;
    EXPECT_EQ(catalogue().Get("localize", "store"), "");
    EXPECT_EQ(catalogue().Get("localize", "store"), "");
    // Unlike a failed table load, a missing key is reported on every lookup. The space after the
    // key belongs to the searched text, so a longer key starting with "store" would not match.
    ASSERT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-store "), 2);
    const std::string line = log.Lines().front().message;
    // The error text says what was missing and where.
    EXPECT_NE(line.find("KeyNotFoundException"), std::string::npos) << line;
    EXPECT_NE(line.find("'store'"), std::string::npos) << line;
    EXPECT_NE(line.find("Localization/en/localize"), std::string::npos) << line;
}

TEST_F(CatalogueTest, KeysAndCategoriesDifferByCase) {
    // The table holds both "play" and "Play" as separate keys, and the decoder does not treat them
    // as repeats.
    EXPECT_EQ(catalogue().Get("localize", "Play"), "PLAY KEY");
    EXPECT_EQ(catalogue().Get("localize", "play"), "Play");
    LogCapture log;
    EXPECT_EQ(catalogue().Get("localize", "PLAY"), "");
    // Category names are case-sensitive too, and the log line gives the category just as it was
    // asked for.
    EXPECT_EQ(catalogue().Get("Localize", "play"), "");
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-PLAY "), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: Localize-play "), 1);
}

TEST_F(CatalogueTest, AMissingTableIsRememberedUntilTheLanguageChanges) {
    LogCapture log;
    EXPECT_EQ(catalogue().Get("hud", "title"), "");
    EXPECT_EQ(catalogue().Get("hud", "other"), "");
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: hud-title "), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: hud-other "), 1);
    EXPECT_NE(log.Lines().front().message.find("Localization/en/hud"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // a missing asset is not itself reported
    // IsContain tells that the category has been looked up, not that it has texts: it is true here
    // although no table was found.
    EXPECT_TRUE(catalogue().Provider().IsContain("hud"));

    // The table appears on disk: it is not looked for again in this language...
    content.Write("Localization/en/hud.csv", "key,text\ntitle,Harbour\n");
    content.Write("Localization/fr/hud.csv", "key,text\ntitle,Port\n");
    EXPECT_EQ(catalogue().Get("hud", "title"), "");
    // ...only after a change of language.
    Use(SystemLanguage::French);
    EXPECT_EQ(catalogue().Get("hud", "title"), "Port");
    // Returning to English starts from nothing again, so the earlier failure is forgotten and the
    // file written in the meantime is read.
    Use(SystemLanguage::English);
    EXPECT_EQ(catalogue().Get("hud", "title"), "Harbour");
}

TEST_F(CatalogueTest, AnEmptyCategoryRaisesToTheCallerAndCachesNothing) {
    try {
        catalogue().Get("", "play");
        FAIL() << "no error";
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "category is empty");
    }
    // The empty category is refused before anything is remembered, which is why the second call
    // below throws again instead of giving empty text.
    EXPECT_FALSE(catalogue().Provider().IsContain(""));
    EXPECT_THROW(catalogue().Get("", "play"), engine::ArgumentException);
}

TEST_F(CatalogueTest, ACategoryThatWouldLeaveTheContentIsRefused) {
    content.Write("secret.csv", "key,text\nplay,leaked\n");
    LogCapture log;
    EXPECT_EQ(catalogue().Get("../../secret", "play"), "");
    // The refusal appears as an error in the log, while the caller only sees the empty text of any
    // failed lookup and no exception.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Assets: refused"));
}

TEST_F(CatalogueTest, HandlersHearChangesInOrderWithTheCatalogueAsSender) {
    std::vector<std::string> heard;
    auto first = catalogue().AddCultureInfoChanged([&](Localization& sender, EmptyEventArgs&) {
        EXPECT_EQ(&sender, &catalogue());
        // The new culture is already in place when a handler runs, so it can read it from the
        // sender.
        heard.push_back("first:" + sender.localCultureInfo()->Name());
    });
    // The returned token is needed only for removal; ignoring it leaves the handler registered, as
    // "second:ja" below shows.
    catalogue().AddCultureInfoChanged([&](Localization& sender, EmptyEventArgs&) {
        heard.push_back("second:" + sender.localCultureInfo()->Name());
    });
    Use(SystemLanguage::French);
    EXPECT_TRUE(catalogue().RemoveCultureInfoChanged(first));
    // A token works once; removing it again reports false and leaves the other handlers alone.
    EXPECT_FALSE(catalogue().RemoveCultureInfoChanged(first));
    // The content has no Japanese folder, yet the change is made and announced, because tables
    // play no part until a lookup.
    Use(SystemLanguage::Japanese);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:fr", "second:fr", "second:ja"}));
}

TEST_F(CatalogueTest, AFailingHandlerIsDroppedSilentlyAndSkipsTheRest) {
    bool lateHandlerRan = false;
    // Added first, so that its exception comes before the turn of the second handler.
    catalogue().AddCultureInfoChanged(
        [](Localization&, EmptyEventArgs&) { throw std::runtime_error("boom"); });
    catalogue().AddCultureInfoChanged(
        [&](Localization&, EmptyEventArgs&) { lateHandlerRan = true; });
    LogCapture log;
    // The exception does not reach the code that sets the language. Nor does it reach the log, so
    // a handler that wants its failure seen must report it itself.
    EXPECT_NO_THROW(Use(SystemLanguage::French));
    EXPECT_FALSE(lateHandlerRan);
    EXPECT_EQ(log.Lines().size(), 1u);  // only "language: fr"
    EXPECT_EQ(log.CountExact(LogLevel::Info, "language: fr"), 1);
    // The change stands in spite of the failing handler: the culture is French and lookups read
    // the French table.
    EXPECT_EQ(catalogue().localCultureInfo()->Name(), "fr");
    EXPECT_EQ(catalogue().Get("localize", "play"), "Jouer");
}

TEST_F(CatalogueTest, CurrentIsOneCatalogueForAllThreads) {
    // Sized in advance so that each thread writes only its own slot, which needs no lock and never
    // moves the storage.
    std::vector<Localization*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Localization::Current(); });
    // All threads must be joined before the slots are read, or the reads would race with the
    // writes.
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::set<Localization*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen[0], &Localization::Current());
}

TEST(CatalogueRunsTest, EachRunStartsWithAFreshEnglishCatalogue) {
    loctest::TempContent content;
    content.Write("Localization/en/localize.csv", "key,text\nplay,Play\n");
    content.Write("Localization/fr/localize.csv", "key,text\nplay,Jouer\n");
    // Declared outside both runs, because the handler holds a reference to it and it is checked
    // after the first run has ended.
    int notices = 0;
    {
        // The inner block ends this run before the next one is built, and its catalogue ends with
        // it.
        engine::HeadlessRun run{WithContent(content)};
        auto& catalogue = Localization::Current();
        catalogue.AddCultureInfoChanged([&](Localization&, EmptyEventArgs&) { ++notices; });
        catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(SystemLanguage::French));
        EXPECT_EQ(catalogue.Get("localize", "play"), "Jouer");
    }
    engine::HeadlessRun run{WithContent(content)};
    // Fetched again for the new run; the reference from the first run must not be used any more.
    auto& catalogue = Localization::Current();
    EXPECT_EQ(catalogue.localCultureInfo()->Name(), "en");
    EXPECT_EQ(catalogue.Get("localize", "play"), "Play");
    // This is a real change from English to French, so a handler kept from the first run would
    // raise the count to 2.
    catalogue.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(SystemLanguage::French));
    EXPECT_EQ(notices, 1);  // the handler of the last run went with its catalogue
}
