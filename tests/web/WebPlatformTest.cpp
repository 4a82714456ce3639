// The web platform without a page (under Node the page's side answers as a plain 390x844 screen
// at a pixel ratio of 1): the browser's language as the device's, pointers turned into pixels
// from the bottom left, the page's life as pause, resume and quit, bounded frame times, and the
// culture rules answered through the browser's Intl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/web/WebPlatform.h"
#include "engine/Culture.h"
#include "localization/CultureInfo.h"

namespace {

using engine::PlatformEvent;
using engine::SystemLanguage;
using Type = PlatformEvent::Type;

TEST(WebPlatform, TheBrowsersLanguageIsTheDevicesLanguage) {
    const struct {
        const char* tag;
        SystemLanguage language;
    } cases[] = {
        {"ja", SystemLanguage::Japanese},
        {"ja-JP", SystemLanguage::Japanese},
        {"en-GB", SystemLanguage::English},
        {"fr-CA", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},
        {"es-419", SystemLanguage::Spanish},
        {"zh-CN", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::ChineseSimplified},
        {"zh-TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"TH", SystemLanguage::Thai},
        {"de", SystemLanguage::English},
        {"", SystemLanguage::English},
    };
    for (const auto& c : cases) EXPECT_EQ(harbour::LanguageOfTag(c.tag), c.language) << c.tag;
}

TEST(WebPlatform, PointersArriveInPixelsFromTheBottomLeftAndTheLifeInOrder) {
    harbour::WebPlatform platform;
    ASSERT_EQ(platform.ScreenSize(), (engine::Vector2{390, 844}));
    platform.Pointer(Type::PointerDown, 0, 10, 4);
    platform.Pointer(Type::PointerMove, 1, 390, 844);
    platform.Lifecycle(Type::Pause);
    platform.Pointer(Type::PointerCancel, 0, 10, 4);
    platform.Lifecycle(Type::Resume);
    platform.Lifecycle(Type::Quit);
    std::vector<PlatformEvent> events;
    platform.PollEvents(events);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, Type::PointerDown);
    EXPECT_EQ(events[0].position, (engine::Vector2{10, 840}));
    EXPECT_EQ(events[1].pointerId, 1);
    EXPECT_EQ(events[1].position, (engine::Vector2{390, 0}));
    EXPECT_EQ(events[2].type, Type::Pause);
    EXPECT_EQ(events[3].type, Type::PointerCancel);
    EXPECT_EQ(events[4].type, Type::Resume);
    EXPECT_EQ(events[5].type, Type::Quit);
    events.clear();
    platform.PollEvents(events);
    EXPECT_TRUE(events.empty());
}

TEST(WebPlatform, FramesTakeTheirMeasuredTimeBoundedAndTheRealClockMovesOn) {
    harbour::WebPlatform platform;
    const float first = platform.NextFrameTime();
    EXPECT_NEAR(first, 1.0f / 60, 1e-6);
    const double before = platform.RealTime();
    for (int i = 0; i < 3; ++i) {
        const float t = platform.NextFrameTime();
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 0.1f);
    }
    EXPECT_GE(platform.RealTime(), before);
    EXPECT_EQ(platform.Frame(), 4);
    const engine::WallClock now = platform.WallTime();
    EXPECT_GT(now.utcMicroseconds, 1700000000LL * 1000000);  // the browser's calendar clock
}

TEST(WebPlatform, TheCultureRulesComeFromTheBrowser) {
    using namespace engine::culture;
    EXPECT_EQ(ToUpper("straße", "en"), "STRASSE");
    EXPECT_EQ(ToUpper("i", "tr"), "İ");
    EXPECT_EQ(ToLower("ΣΟΦΟΣ", ""), "σοφος");  // final sigma
    EXPECT_EQ(ToTitle("watch a video to skip", "en"), "Watch A Video To Skip");
    EXPECT_EQ(ToTitle("no ADS", "en"), "No ADS");
    EXPECT_EQ(ToTitle("ǆungla", "hr"), "ǅungla");
    EXPECT_EQ(UpperFirst("élan"), "Élan");
    EXPECT_EQ(UpperFirst("ßx"), "ßx");  // no one-to-one upper case
    EXPECT_EQ(DecimalSeparator("fr"), ",");
    EXPECT_EQ(DecimalSeparator("en"), ".");
    EXPECT_EQ(Canonical("zh-cn").name, "zh-CN");
    EXPECT_EQ(Canonical("xx").error, "names no known language");
    EXPECT_EQ(Canonical("en--US").error, "is not a well-formed language tag");
    // Bytes that are not UTF-8 come out as U+FFFD, as they do natively.
    EXPECT_EQ(ToUpper("a\xFF"
                      "b",
                      "en"),
              "A\xEF\xBF\xBD"
              "B");
    // The records of the game's cultures stand on the same rules.
    EXPECT_EQ(Velkor::Localization::CultureInfo("zh-cn"),
              Velkor::Localization::CultureInfo("zh-CN"));
}

}  // namespace
