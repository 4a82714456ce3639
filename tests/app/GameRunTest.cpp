// What every front-end does alike at start: the user's language and data folder from the
// environment, the language a run is asked for, the first scene.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/GameRun.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

using namespace apptest;
using engine::SystemLanguage;

// One row of the table below: the two locale variables to set and the language they must give. A
// blank string stands for a variable that names no locale.
struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lang;
    SystemLanguage expected;
};

class LocaleLanguages : public ::testing::TestWithParam<LocaleCase> {};

// LC_MESSAGES is held blank in each case, so a value from the tester's own shell cannot decide the
// result. The overrides are scoped objects and must stay alive until LocaleLanguage has read the
// environment.
TEST_P(LocaleLanguages, NameTheDeviceLanguage) {
    const LocaleCase& c = GetParam();
    ScopedEnv all("LC_ALL", c.lcAll);
    ScopedEnv messages("LC_MESSAGES", "");
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(harbour::LocaleLanguage(), c.expected);
}

// Cases print and are named by their name.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

// LC_ALL wins over LANG: ja_JP against fr_FR gives Japanese. For zh the region decides, TW giving
// Traditional and CN Simplified, while es_MX shows that the encoding suffix is optional. Languages
// without a translation, "C" and blank values all end at English. The names become test names, so
// each must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleLanguages,
    ::testing::Values(LocaleCase{"French", "", "fr_FR.UTF-8", SystemLanguage::French},
                      LocaleCase{"LcAllFirst", "ja_JP.UTF-8", "fr_FR.UTF-8",
                                 SystemLanguage::Japanese},
                      LocaleCase{"Taiwan", "", "zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                      LocaleCase{"China", "", "zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                      LocaleCase{"Spanish", "", "es_MX", SystemLanguage::Spanish},
                      LocaleCase{"NotOffered", "", "de_DE.UTF-8", SystemLanguage::English},
                      LocaleCase{"Posix", "", "C", SystemLanguage::English},
                      LocaleCase{"Unset", "", "", SystemLanguage::English}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataDir, FollowsXdgElseHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(harbour::DefaultDataDir(), std::filesystem::path("/x/data/harbour"));
    }
    // A blank XDG_DATA_HOME counts as not given, so the path is built from HOME: /home/p becomes
    // /home/p/.local/share/harbour.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(harbour::DefaultDataDir(), std::filesystem::path("/home/p/.local/share/harbour"));
    // With both variables blank there is no base folder, and a RunError is expected instead of a
    // relative path.
    ScopedEnv noHome("HOME", "");
    EXPECT_THROW(harbour::DefaultDataDir(), harbour::RunError);
}

TEST(DataDir, AContentOverrideMustBeAFolder) {
    ScopedEnv content("HARBOUR_CONTENT", "/nonexistent/content");
    // A try block instead of EXPECT_THROW, because the message is checked too: it must name the
    // rejected folder.
    try {
        harbour::ContentRoot();
        FAIL() << "accepted";
    } catch (const harbour::RunError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/content"), std::string::npos);
    }
}

TEST(RunLanguage, TheDeviceReportsItAndAStoredChoiceFollows) {
    engine::HeadlessRun run;
    harbour::ApplyLanguage(SystemLanguage::Thai);
    EXPECT_EQ(engine::Device::Language(), SystemLanguage::Thai);
    // No choice was stored: none is made up (the game starts from the device language).
    EXPECT_FALSE(engine::Preferences::HasKey(UtilityGame::LanguageSetting));

    // A choice that is already stored gets overwritten, and by the language's full name, not a
    // code such as "zhtw".
    engine::Preferences::SetString(UtilityGame::LanguageSetting, "French");
    harbour::ApplyLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(engine::Preferences::GetString(UtilityGame::LanguageSetting), "ChineseTraditional");
}

TEST(RunLanguage, EveryOfferedCodeIsKnownInAnyCase) {
    for (const char* code :
         {"en", "fr", "ja", "ko", "zhcn", "zhtw", "ru", "pt", "id", "sp", "vi", "th"})
        EXPECT_TRUE(harbour::LanguageForCode(code)) << code;
    const std::pair<const char*, SystemLanguage> spelled[] = {
        {"sp", SystemLanguage::Spanish},
        {"es", SystemLanguage::Spanish},
        {"ES", SystemLanguage::Spanish},
        {"Th", SystemLanguage::Thai},
        {"ZHTW", SystemLanguage::ChineseTraditional},
        {"zhCN", SystemLanguage::ChineseSimplified},
    };
    for (const auto& [code, language] : spelled)
        EXPECT_EQ(harbour::LanguageForCode(code), language) << code;
    // Codes match whole: "e" is only the start of "en", "zh" leaves the script open, and the
    // trailing space in "th " is not trimmed. The quotes in the message make such blanks visible.
    for (const char* unknown : {"", "de", "e", "zh", "english", "th "})
        EXPECT_FALSE(harbour::LanguageForCode(unknown)) << "'" << unknown << "'";
}
