// The screens as a player sees them: their draw items rasterised with the game's fonts, at phone
// portrait and desktop landscape. Set HARBOUR_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"

using namespace engine;
using uitest::ScreenRun;

namespace {

constexpr Color kClear = {0.05f, 0.35f, 0.55f, 1};  // the harbour's water

// Holds one drawing from item list to pixels. The image is null until Shoot has run; after that it
// is the address of what this raster's Draw returned, so read it only while the Picture lives.
struct Picture {
    DrawList list;
    render::Rasterizer raster;
    const render::Image* image = nullptr;
};

// Draws the scene as it stands, without stepping the engine. AddScreenItems is the only source of
// items, so a pixel no item covers keeps kClear, and the tests tell water from screen by that.
void Shoot(Picture& p, Vector2 screen, const std::string& name) {
    p.list.screenSize = screen;
    p.list.clear = kClear;
    AddScreenItems(p.list);
    p.image = &p.raster.Draw(p.list);
    // With the variable unset getenv gives null and no file is written; the checks read the
    // picture in memory either way.
    if (const char* dir = std::getenv("HARBOUR_SCREENSHOTS"))
        p.image->WritePng(std::filesystem::path(dir) / (name + ".png"));
}

struct Aspect {
    const char* name;
    Vector2 screen;
};
const Aspect kAspects[] = {{"phone-portrait", {1080, 2340}}, {"desktop-landscape", {1920, 1080}}};

}  // namespace

// Takes sample points from the layout's own rectangles, so the checks hold for both aspects
// without fixed pixel positions.
TEST(ScreenPicture, TheHudShowsItsBarAndButtonOverTheGameWithEveryLabelInsideItsBox) {
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        ScreenRun s(a.screen);
        // Set before the panel is shown, so that layout sizes its text with the renderer's
        // measure, the same source the box checks below use.
        s.platform.SetTextMeasure(render::MeasureText);
        UIPanel* hud = s.frame.ShowPanel("Prefabs/Screens/TestHUD");
        SceneObject& restart = ScreenRun::Child(hud->Owner(), "RestartButton");
        SceneObject& bar = ScreenRun::Child(hud->Owner(), "TopBar");
        Picture p;
        Shoot(p, a.screen, std::string("hud-") + a.name);

        const ScreenRect button = s.RectOf(restart);
        // Inside the button, off its label: the button's colour; beside it: the game shows.
        Vector2 inButton = {button.min.x + button.Width() * 0.06f, button.Center().y};
        EXPECT_TRUE(p.image->AtScreen(inButton).Near(restart.GetComponent<Button>()->color, 4));
        EXPECT_TRUE(p.image->AtScreen({button.min.x - 20, button.Center().y}).Near(kClear, 4));
        EXPECT_TRUE(p.image->AtScreen({a.screen.x * 0.5f, a.screen.y * 0.5f}).Near(kClear, 4));
        // The bar is translucent over the water.
        const ScreenRect barRect = s.RectOf(bar);
        // Five pixels in from the corner on both axes, to stay clear of the bar's edge. The check
        // asks only that the water is changed there, not for an exact blend.
        render::Rgba8 barPixel = p.image->AtScreen({barRect.min.x + 5, barRect.min.y + 5});
        EXPECT_FALSE(barPixel.Near(kClear, 4));

        // Counted so that the loop cannot pass by finding no text at all.
        int texts = 0;
        for (const DrawItem& item : p.list.items) {
            if (item.shape != DrawShape::Text) continue;
            ++texts;
            render::TextBoxes boxes = render::MeasureTextItem(item);
            EXPECT_TRUE(boxes.InkInside()) << item.text;
            // A label that drew nothing would have no ink to stray outside its box, so the ink
            // must exist as well.
            EXPECT_FALSE(boxes.ink.Empty()) << item.text;
            EXPECT_EQ(boxes.unknownGlyphs, 0) << item.text;
        }
        EXPECT_EQ(texts, 2);
        EXPECT_EQ(p.raster.Stats().overflowingTexts, 0);
    }
}

TEST(ScreenPicture, LabelsTooLongForTheirBoxesShrinkWithTheRealFontsAndStayInside) {
    // Latin, Cyrillic and Chinese text, so the unknown glyph check covers three scripts as well as
    // the shrinking.
    const char* labels[] = {"Niveau cent vingt-trois du port de plaisance",
                            "Уровень сто двадцать три, гавань у маяка",
                            "第一百二十三关：港口的灯塔与渔船"};
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        ScreenRun s(a.screen);
        s.platform.SetTextMeasure(render::MeasureText);
        UIPanel* hud = s.frame.ShowPanel("Prefabs/Screens/TestHUD");
        Text& label = *ScreenRun::Child(hud->Owner(), "TopBar/LevelLabel").GetComponent<Text>();
        for (const char* text : labels) {
            SCOPED_TRACE(text);
            label.SetText(text);
            // A new Picture for each text, so the items and the overflow count belong to this
            // label alone.
            Picture p;
            Shoot(p, a.screen, std::string("long-label-") + a.name);
            // Only the long label is measured here; the overflow count after the loop takes in the
            // picture's other texts too.
            for (const DrawItem& item : p.list.items)
                if (item.shape == DrawShape::Text && item.text == text) {
                    render::TextBoxes boxes = render::MeasureTextItem(item);
                    EXPECT_TRUE(boxes.InkInside());
                    EXPECT_EQ(boxes.unknownGlyphs, 0);
                }
            EXPECT_EQ(p.raster.Stats().overflowingTexts, 0);
        }
    }
}

// Compares exact shades, which works only once the window has finished fading in; hence the steps
// and the state check before the picture is taken.
TEST(ScreenPicture, AnOpenWindowDimsThePanelsBeneathAndShowsItsCardAndButton) {
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        ScreenRun s(a.screen);
        s.platform.SetTextMeasure(render::MeasureText);
        UIPanel* hud = s.frame.ShowPanel("Prefabs/Screens/TestHUD");
        UIWindow* win = s.frame.OpenWindow("Prefabs/Screens/TestWin");
        // Half a second at 60 frames a second, longer than the window's opening fade.
        s.run.Step(30);
        // An ASSERT, because colours sampled in the middle of a fade would fail below for a
        // misleading reason.
        ASSERT_EQ(win->State(), WindowState::Open);
        Picture p;
        Shoot(p, a.screen, std::string("win-") + a.name);

        const ScreenRect card = s.RectOf(ScreenRun::Child(win->Owner(), "Card"));
        // Thirty pixels inside the card's edge, where its plain white shows.
        EXPECT_TRUE(p.image->AtScreen({card.Center().x, card.max.y - 30}).Near({1, 1, 1, 1}, 4));
        // Outside the card the backdrop darkens the water by half.
        const Color dimmed = {kClear.r * 0.5f, kClear.g * 0.5f, kClear.b * 0.5f, 1};
        // Forty pixels beyond the card, where only backdrop and water meet: 0.05, 0.35, 0.55
        // becomes 0.025, 0.175, 0.275.
        EXPECT_TRUE(p.image->AtScreen({a.screen.x * 0.5f, card.min.y - 40}).Near(dimmed, 4));
        // The HUD's button is still drawn, dimmed like everything under the backdrop.
        SceneObject& restart = ScreenRun::Child(hud->Owner(), "RestartButton");
        const ScreenRect button = s.RectOf(restart);
        Color shade = restart.GetComponent<Button>()->color;
        // Only the colour is halved; alpha stays 1 because the finished picture is opaque.
        shade = {shade.r * 0.5f, shade.g * 0.5f, shade.b * 0.5f, 1};
        const Vector2 inButton = {button.min.x + button.Width() * 0.06f, button.Center().y};
        EXPECT_TRUE(p.image->AtScreen(inButton).Near(shade, 4));
        EXPECT_EQ(p.raster.Stats().overflowingTexts, 0);
        EXPECT_EQ(p.raster.Stats().unknownGlyphs, 0);
    }
}
