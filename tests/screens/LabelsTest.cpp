// Every screen in every offered language: each label's text comes from the tables (never a key or
// the "#localize_" placeholder), and drawn with the game's fonts it has no unknown glyph and no ink
// outside its box and none smaller than 11 pixels (its ink at least as tall as the same text's
// at 11 pixels), at phone portrait, desktop landscape and the smallest screens, 360 x 640 either
// way round; the buttons shown there lie on the screen, big enough for a finger and
// apart from each other. The language menu relabels every screen at once and stores the choice
// for the next start.
//
// Set HARBOUR_SCREENSHOTS to a folder to keep the pictures (<screen>-<language>-<aspect>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIFrame.h"
#include "flow/HUDPanelController.h"
#include "flow/LanguageMenu.h"
#include "flow/LevelErrorWindow.h"
#include "flow/LevelSession.h"
#include "flow/SaveNoticePanel.h"
#include "flow/ScreenIds.h"
#include "flow/WinWindowController.h"
#include "localization/Localization.h"
#include "localization/LocalizeHelper.h"
#include "player/UtilityGame.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"
#include "tests/screens/ScreensFixture.h"

using namespace engine;
using screenstest::ScreensTest;
using Velkor::Localization::Localization;
using Velkor::Localization::LocalizeHelper;

namespace {

constexpr Color kWater = {0.05f, 0.35f, 0.55f, 1};

struct Aspect {
    const char* name;
    Vector2 screen;
};
const Aspect kAspects[] = {{"phone-portrait", {1080, 2340}},
                           {"desktop-landscape", {1920, 1080}},
                           {"small-portrait", {360, 640}},
                           {"small-landscape", {640, 360}}};
constexpr float kSmallestText = 11;  // pixels
// Between two buttons a touch can reach, and the shorter side of each, as shares of the screen's
// shorter side.
constexpr float kButtonGap = 0.015f;
constexpr float kSmallestButton = 0.08f;

// The keys of the "localize" tables, from the English table on disk.
std::set<std::string> TableKeys() {
    std::ifstream in(std::string(HARBOUR_CONTENT_DIR) + "/Localization/en/localize.csv");
    std::set<std::string> keys;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line))
        if (auto comma = line.find(','); comma != std::string::npos)
            keys.insert(line.substr(0, comma));
    return keys;
}

struct Offered {
    const char* setting;  // as stored under "LanguageSetting"
    const char* folder;
};
const Offered kOffered[] = {
    {"English", "en"},
    {"French", "fr"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"ChineseSimplified", "zhcn"},
    {"ChineseTraditional", "zhtw"},
    {"Russian", "ru"},
    {"Portuguese", "pt"},
    {"Indonesian", "id"},
    {"Spanish", "es"},
    {"Vietnamese", "vi"},
    {"Thai", "th"},
};

class LabelsTest : public ScreensTest, public testing::WithParamInterface<Offered> {
  protected:
    LabelsTest() { run.Platform().SetTextMeasure(render::MeasureText); }

    // Every label a LocalizeHelper fills shows its key's text in the current language.
    void ExpectTranslated(const std::string& screen) {
        int labels = 0;
        for (LocalizeHelper* helper : SceneObject::FindObjectsOfType<LocalizeHelper>()) {
            ++labels;
            const std::string shown = helper->GetComponent<Text>()->GetText();
            EXPECT_EQ(shown, Localization::Current().Get("localize", helper->Key))
                << screen << ": " << helper->Owner().Name();
            EXPECT_EQ(shown.rfind("#localize_", 0), std::string::npos) << screen << ": " << shown;
        }
        EXPECT_GT(labels, 0) << screen;
    }

    // Draws the screens at both aspects and checks every label's glyphs and ink box.
    void Shoot(const std::string& screen) {
        ExpectTranslated(screen);
        static const std::set<std::string> keys = TableKeys();
        for (const Aspect& a : kAspects) {
            SCOPED_TRACE(screen + " " + a.name);
            DrawList list;
            list.screenSize = a.screen;
            list.clear = kWater;
            AddScreenItems(list);
            render::Rasterizer raster;
            const render::Image& image = raster.Draw(list);
            if (const char* dir = std::getenv("HARBOUR_SCREENSHOTS"))
                image.WritePng(std::filesystem::path(dir) /
                               (screen + "-" + GetParam().folder + "-" + a.name + ".png"));
            int texts = 0;
            for (const DrawItem& item : list.items) {
                if (item.shape != DrawShape::Text) continue;
                ++texts;
                EXPECT_EQ(keys.count(item.text), 0u) << "a key shown: " << item.text;
                EXPECT_EQ(item.text.find('#'), std::string::npos) << item.text;
                const render::TextBoxes boxes = render::MeasureTextItem(item);
                EXPECT_EQ(boxes.unknownGlyphs, 0) << item.text;
                EXPECT_FALSE(boxes.ink.Empty()) << item.text;
                EXPECT_TRUE(boxes.InkInside()) << item.text;
                EXPECT_GE(item.fontSize, kSmallestText) << item.text;
                DrawItem smallest = item;
                smallest.fontSize = kSmallestText;
                EXPECT_GE(boxes.ink.Height() + 0.5f, render::MeasureTextItem(smallest).ink.Height())
                    << item.text << " is drawn smaller than " << kSmallestText << " pixels";
            }
            EXPECT_GT(texts, 0);
            EXPECT_EQ(raster.Stats().overflowingTexts, 0);
            ExpectButtonsApart(ScreenGeometry::ForSize(a.screen));
        }
    }

    // The buttons a player sees to press (those of the window open on top, else those of the
    // screens; a locked one too, since a finger aimed at its neighbour may land on it) lie on the
    // screen, are big enough for a finger and keep a gap between them, so a press lands on the
    // button meant.
    static void ExpectButtonsApart(const ScreenGeometry& screen) {
        const auto frames = UIFrame::ActiveFrames();
        const UIWindow* window = frames.empty() ? nullptr : frames.back()->CurrentWindow();
        struct Shown {
            std::string name;
            ScreenRect rect;
        };
        std::vector<Shown> shown;
        for (const Button* b : SceneObject::FindObjectsOfType<Button>()) {
            if (!b->Enabled() || !b->Owner().ActiveInHierarchy()) continue;
            if (window && !Below(b->Owner(), window->Owner())) continue;
            if (auto rect = LayoutRectOf(b->Owner(), screen))
                shown.push_back({b->Owner().Name(), *rect});
        }
        const float shorter = std::min(screen.size.x, screen.size.y);
        const float gap = kButtonGap * shorter, smallest = kSmallestButton * shorter;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ScreenRect& r = shown[i].rect;
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.size.x + 0.5f &&
                        r.max.y <= screen.size.y + 0.5f)
                << shown[i].name << " is not all on the screen";
            EXPECT_GE(std::min(r.Width(), r.Height()), smallest)
                << shown[i].name << " is too small to hit";
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const ScreenRect& o = shown[j].rect;
                const float apart = std::max(std::max(o.min.x - r.max.x, r.min.x - o.max.x),
                                             std::max(o.min.y - r.max.y, r.min.y - o.max.y));
                EXPECT_GE(apart, gap) << shown[i].name << " and " << shown[j].name << " are "
                                      << apart << " pixels apart";
            }
        }
    }
    static bool Below(const SceneObject& o, const SceneObject& root) {
        for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
            if (&t->Owner() == &root) return true;
        return false;
    }

    void OpenAndShoot(const char* screenId, const std::string& name) {
        ASSERT_NE(Frame().OpenWindow(screenId), nullptr) << screenId;
        run.Step(30);  // past the opening fade
        Shoot(name);
        Frame().CloseCurrentWindow();
        run.Step(120);  // past the closing fade: the next picture shows one window
    }
};

}  // namespace

TEST_P(LabelsTest, EveryScreenShowsTheTablesTextsInsideTheirBoxes) {
    Preferences::SetString("LanguageSetting", GetParam().setting);
    SceneManager::LoadScene("Boot");
    run.Step(2);  // the boot scene's labels have started
    ASSERT_EQ(ActiveScene(), "Boot");
    Shoot("boot");
    ASSERT_TRUE(Engine::StepUntil([] { return InLevel(); }, 10));
    run.Step();
    const std::string format = Localization::Current().Get("localize", "level");
    ASSERT_NE(format.find("{0}"), std::string::npos);
    auto* hud = SceneObject::FindObjectOfType<HUDPanelController>();
    ASSERT_NE(hud, nullptr);
    std::string expected = format;
    expected.replace(format.find("{0}"), 3, "1");
    EXPECT_EQ(hud->textLevel->GetText(), expected);
    Shoot("hud");
    OpenAndShoot(ScreenIds::WinWindow, "win");
    OpenAndShoot(ScreenIds::LoseWindow, "lose");
    OpenAndShoot(ScreenIds::LanguageMenu, "language-menu");
    OpenAndShoot(ScreenIds::LevelList, "level-list");
    OpenAndShoot(ScreenIds::Settings, "settings");
    OpenAndShoot(ScreenIds::ResetConfirm, "reset");
    // The win window of the campaign's last level carries its end and the endless harbour too.
    Manager().dataCreatePlayer.currentLevel = UtilityGame::MaxLevel;
    Frame().OpenWindow(ScreenIds::WinWindow);
    auto* win = dynamic_cast<WinWindowController*>(Frame().CurrentWindow());
    ASSERT_NE(win, nullptr);
    LevelSession::Result last;
    last.level = UtilityGame::MaxLevel;
    last.campaignDone = true;
    last.swipes = 17;
    last.fewest = 16;
    win->Fill(last);
    run.Step(30);
    Shoot("win-campaign-done");
    OpenAndShoot(LevelErrorWindow::kScreenId, "level-error");
    auto* notice = dynamic_cast<SaveNoticePanel*>(Frame().ShowPanel(SaveNoticePanel::kScreenId));
    ASSERT_NE(notice, nullptr);
    notice->ShowFailed();
    run.Step();
    Shoot("save-failed");
    notice->ShowSaved();
    run.Step();
    Shoot("save-restored");
}

namespace {
// A language prints as its folder, as it is named.
void PrintTo(const Offered& o, std::ostream* os) {
    *os << o.folder;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Offered, LabelsTest, testing::ValuesIn(kOffered),
                         [](const testing::TestParamInfo<Offered>& info) {
                             return std::string(info.param.folder);
                         });

namespace {
class LanguageMenuTest : public ScreensTest {};
}  // namespace

TEST_F(LanguageMenuTest, ChoosingALanguageRelabelsEveryScreenAtOnceAndStoresTheChoice) {
    Boot();
    UIScreen* hudScreen = Frame().GetScreen(ScreenIds::HUDPanel);
    ASSERT_NE(hudScreen, nullptr);
    SceneObject& hud = hudScreen->Owner();
    auto label = [&](const char* path) { return Child(hud, path).GetComponent<Text>()->GetText(); };
    ASSERT_EQ(label("ButtonBar/RestartButton/Label"), "Restart");

    // The language menu is in the settings, which show the language in use by its own name.
    Tap(Child(hud, "TopBar/SettingsButton"));
    UIWindow* settings = Frame().CurrentWindow();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->ScreenId(), ScreenIds::Settings);
    run.Step(20);
    SceneObject& language = Child(settings->Owner(), "Card/LanguageRow/Toggle");
    EXPECT_EQ(Child(language, "State").GetComponent<Text>()->GetText(), "English");
    Tap(language);
    UIWindow* menu = Frame().CurrentWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ScreenId(), ScreenIds::LanguageMenu);
    run.Step(20);
    SceneObject& card = Child(menu->Owner(), "Card");
    // Each language is listed by its own name.
    EXPECT_EQ(Child(card, "LanguageJapanese/Label").GetComponent<Text>()->GetText(), "日本語");
    EXPECT_EQ(Child(card, "LanguageFrench/Label").GetComponent<Text>()->GetText(), "Français");

    SceneObject& french = Child(card, "LanguageFrench");
    const Vector2 at = CenterOf(french);
    run.Platform().PointerDown(at);
    run.Step();
    run.Platform().PointerUp(at);
    run.Step();  // the press: the labels change in this frame
    EXPECT_EQ(Localization::Current().localCultureInfo()->Name(), "fr");
    EXPECT_EQ(label("ButtonBar/RestartButton/Label"), "Recommencer");
    EXPECT_EQ(label("ButtonBar/SkipButton/Label"), "Passer");
    EXPECT_EQ(label("ButtonBar/HintButton/Label"), "Indice");
    EXPECT_EQ(label("TopBar/LevelLabel"), "Niveau 1");
    EXPECT_EQ(label("TopBar/SwipesLabel"), "Coups\u00a0: 0");
    EXPECT_TRUE(menu->IsClosing()) << "the menu closes once a language is chosen";
    // ...back to the settings it came from, in French.
    ASSERT_EQ(Frame().CurrentWindow(), settings);
    EXPECT_EQ(Child(settings->Owner(), "Card/Title").GetComponent<Text>()->GetText(), "Paramètres");
    EXPECT_EQ(Child(language, "State").GetComponent<Text>()->GetText(), "Français");

    // The choice is on disk for the next start, which starts in French.
    EXPECT_EQ(Preferences::GetString("LanguageSetting"), "French");
    std::ifstream in(run.Storage() / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"LanguageSetting\""), std::string::npos);
    EXPECT_NE(text.str().find("French"), std::string::npos);

    // A window opened later shows the new language too.
    UIWindow* win = Frame().OpenWindow(ScreenIds::WinWindow);
    ASSERT_NE(win, nullptr);
    run.Step();
    EXPECT_EQ(Child(win->Owner(), "Card/Title").GetComponent<Text>()->GetText(),
              "Niveau terminé\u00a0!");
}

TEST_F(LanguageMenuTest, AnUnofferedOrUnknownChoiceChangesNothing) {
    Boot();
    EXPECT_FALSE(LanguageMenu::Choose(SystemLanguage::Unknown));
    EXPECT_EQ(Localization::Current().localCultureInfo()->Name(), "en");
    EXPECT_FALSE(Preferences::HasKey("LanguageSetting"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LanguageMenu: no tables"));
}
