// The boot scene from content: the language chosen at start-up, the services brought up, the
// first-start stamp, the current level loaded one frame after boot, and the loading bar.
#include <gtest/gtest.h>

#include <cctype>

#include "ads/AdsManager.h"
#include "analytics/BaseTracking.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "engine/ui/UIRect.h"
#include "flow/LoadingBar.h"
#include "flow/SceneLoadData.h"
#include "framework/EventDispatcher.h"
#include "localization/Localization.h"
#include "tests/screens/ScreensFixture.h"

using namespace engine;
using screenstest::ScreensTest;
using Velkor::Localization::Localization;

namespace {
// An empty subclass, because TEST_F takes the suite's name from the fixture class; the run, the
// log and the build counts come from the shared base.
class BootTest : public ScreensTest {};

constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00:00 UTC
}  // namespace

// Boot is followed one frame at a time, since the order is what matters: services and record in
// the first step, stamp and load request in the second, level scene in the third.
TEST_F(BootTest, AFirstStartMakesANewRecordStampsItAndLoadsLevel1OneFrameLater) {
    // A device an hour east of UTC: the stamp is still the UTC time in seconds.
    run.Platform().SetWallClock({kNow * 1000000 + 200000, 3600});
    SceneManager::LoadScene("Boot");
    run.Step();  // the boot scene is built: the first step of the loading runs
    ASSERT_EQ(ActiveScene(), "Boot");
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(Manager().systemLanguages.size(), 12u);
    EXPECT_EQ(Manager().localization, &Localization::Current());
    ASSERT_NE(BaseTracking::Instance(), nullptr);
    EXPECT_NE(BaseTracking::Instance()->firebase(), nullptr);
    EXPECT_NE(AdsManager::Instance(), nullptr);
    EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, 1);
    EXPECT_EQ(Manager().dataCreatePlayer.createdTimestamp, 0) << "stamped before the frame wait";
    // Counts how often the level scene was built, so zero here shows that nothing has loaded it
    // behind the boot scene.
    EXPECT_EQ(builds["Level1"], 0);

    run.Step();  // the second step: the stamp, and the level's load is asked for
    // The clock stands at 1767225600.2 s with a 3600 s offset; the stamp drops the fraction and
    // leaves the offset out.
    EXPECT_EQ(Manager().dataCreatePlayer.createdTimestamp, kNow);
    EXPECT_EQ(ActiveScene(), "Boot");
    run.Step();  // the load completes
    EXPECT_EQ(ActiveScene(), "Level1");
    EXPECT_EQ(builds["Level1"], 1);
    EXPECT_EQ(SceneObject::FindObjectOfType<SceneLoadData>(), nullptr) << "the boot scene stays";
}

// The record has to be stored before boot reads it. The clock is set to a different time, so a
// stamp written afresh would show as kNow instead of 1600000000.
TEST_F(BootTest, ALaterStartKeepsItsStampAndLoadsTheStoredLevel) {
    StoreRecord(4, 1600000000);
    run.Platform().SetWallClock({kNow * 1000000, 0});
    Boot();
    EXPECT_EQ(ActiveScene(), "Level4");
    EXPECT_EQ(builds["Level4"], 1);
    EXPECT_EQ(builds["Level1"], 0);
    EXPECT_EQ(Manager().dataCreatePlayer.currentLevel, 4);
    EXPECT_EQ(Manager().dataCreatePlayer.createdTimestamp, 1600000000);
}

namespace {
struct LanguageCase {
    const char* stored;  // nullptr: nothing stored
    SystemLanguage device;
    const char* culture;
    const char* loading;  // the boot scene's loading label; nullptr: not checked
    bool warns;
};
// WithParamInterface adds GetParam() to a fixture that already has its test base, which
// TestWithParam would bring in a second time.
class BootLanguageTest : public ScreensTest, public testing::WithParamInterface<LanguageCase> {};
}  // namespace

TEST_P(BootLanguageTest, TheStoredLanguageSettingChoosesTheLanguageElseTheDevicesIsUsed) {
    const LanguageCase& c = GetParam();
    run.Platform().Device().language = c.device;
    // Written before the boot scene loads, because the language is chosen while it starts.
    if (c.stored) Preferences::SetString("LanguageSetting", c.stored);
    SceneManager::LoadScene("Boot");
    // Two steps and no more: a third would replace the boot scene with the level, and its loading
    // label would be gone.
    run.Step(2);
    EXPECT_EQ(Localization::Current().localCultureInfo()->Name(), c.culture);
    if (c.loading) {
        SceneObject* label = SceneObject::Find("LoadingLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<Text>()->GetText(), c.loading);
    }
    // Compared with the flag both ways, so a needless warning fails the case just as a missing one
    // does.
    EXPECT_EQ(log.Contains(LogLevel::Warning, "names no device language"), c.warns);
    if (c.warns) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("'") + c.stored + "'"));
    }
    // Start-up must not rewrite the setting in another form: "14" stays "14" although it selects
    // French.
    if (c.stored) {
        EXPECT_EQ(Preferences::GetString("LanguageSetting"), c.stored) << "left as stored";
    }
}

namespace {
// A case prints as what was stored and the culture it leads to, and is named by them
// ("French_fr"; "NothingStored_de", "Empty_ru").
std::string StoredName(const LanguageCase& c) {
    // The null check comes first because the next line dereferences the pointer.
    if (!c.stored) return "NothingStored";
    if (!*c.stored) return "Empty";
    return c.stored;
}
// GoogleTest finds this by argument-dependent lookup, so it has to share LanguageCase's namespace.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << StoredName(c) << " -> " << c.culture;
}
std::string LanguageCaseName(const testing::TestParamInfo<LanguageCase>& info) {
    std::string name = StoredName(info.param) + "_" + info.param.culture;
    // Test names may hold only letters, digits and underscores, so "zh-TW" gives
    // "ChineseTraditional_zh_TW". The cast matters because isalnum is undefined for negative char
    // values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, BootLanguageTest,
    testing::Values(LanguageCase{nullptr, SystemLanguage::German, "de", "Wird geladen...", false},
                    LanguageCase{"French", SystemLanguage::German, "fr", "Chargement...", false},
                    LanguageCase{"14", SystemLanguage::Japanese, "fr", "Chargement...", false},
                    LanguageCase{"ChineseTraditional", SystemLanguage::English, "zh-TW", nullptr,
                                 false},
                    LanguageCase{"Klingon", SystemLanguage::Japanese, "ja", nullptr, true},
                    LanguageCase{"", SystemLanguage::Russian, "ru", nullptr, false}),
    LanguageCaseName);

TEST_F(BootTest, UpdateSliderStepsTheProgressUpToOneAndPostsEachStep) {
    auto& loader = SceneObject::Create("Loader").AddComponent<SceneLoadData>();
    std::vector<float> posted;
    EventDispatcher::Instance()->RegisterListener(EventID::UpdateSlideLoading,
                                                  [&](Component* sender, const std::any& param) {
                                                      EXPECT_EQ(sender, &loader);
                                                      posted.push_back(std::any_cast<float>(param));
                                                  });
    EXPECT_EQ(loader.process, 0.0f);
    // Each call adds 0.03: 33 calls reach 0.99, the 34th passes one at 1.02, and the last six
    // neither add nor post. The final value is not clamped to 1, and summing floats calls for the
    // small tolerance below.
    for (int i = 0; i < 40; ++i) loader.UpdateSlider();
    ASSERT_EQ(posted.size(), 34u);
    EXPECT_FLOAT_EQ(posted.front(), 0.03f);
    EXPECT_NEAR(posted.back(), 1.02f, 1e-4f);
    EXPECT_GE(posted.back(), 1.0f);
    EXPECT_FLOAT_EQ(loader.process, posted.back());
}

TEST_F(BootTest, TheLoadingBarDrivesTheProgressAndItsFillShowsIt) {
    SceneManager::LoadScene("Boot");
    run.Step(2);  // built, then the bar's first frame
    ASSERT_EQ(ActiveScene(), "Boot");
    auto* bar = SceneObject::FindObjectOfType<LoadingBar>();
    auto* loader = SceneObject::FindObjectOfType<SceneLoadData>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(loader, nullptr);
    // Rules out a bar that never moved, for which the two comparisons below would hold as zero
    // equals zero.
    EXPECT_GT(loader->process, 0.0f);
    EXPECT_FLOAT_EQ(bar->Shown(), loader->process);
    EXPECT_FLOAT_EQ(bar->fill->anchorMax.x, loader->process);
}
