// Text through the rasteriser's fonts: every offered language's level label shows with no
// unknown glyph, a script no installed font covers is reported, colour emoji keep their colours,
// and measuring agrees with what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RenderTestSupport.h"
#include "engine/Engine.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "player/UtilityGame.h"
#include "render/Rasterizer.h"

using namespace rendertest;
using engine::SystemLanguage;
using engine::TextAlign;
using render::Image;
using render::PixelRect;
using render::Rasterizer;
using render::Rgba8;

namespace {

// The languages the game offers the player.
const SystemLanguage kOffered[] = {
    SystemLanguage::English,           SystemLanguage::French,
    SystemLanguage::Japanese,          SystemLanguage::Korean,
    SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional,
    SystemLanguage::Russian,           SystemLanguage::Portuguese,
    SystemLanguage::Indonesian,        SystemLanguage::Spanish,
    SystemLanguage::Vietnamese,        SystemLanguage::Thai,
};

// Vithkuqi, a script none of the installed fonts covers.
const char* const kUncoveredScript = "\U00010570\U00010571\U00010572";

// Pixels inside a screen rectangle whose colour is near `c`.
int CountNear(const Image& image, const PixelRect& r, Color c, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(image.Height(), int(r.max.y) + 1); ++y)
        for (int x = std::max(0, int(r.min.x)); x < std::min(image.Width(), int(r.max.x) + 1); ++x)
            if (image.AtScreen({x + 0.5f, y + 0.5f}).Near(c, tolerance)) ++n;
    return n;
}

// Pixels whose channels differ widely: colour, not grey.
int CountColoured(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Rgba8 p = image.At(x, y);
            int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (hi - lo > 80) ++n;
        }
    return n;
}

}  // namespace

TEST(TextTest, TheLevelLabelShowsInEveryOfferedLanguageWithNoUnknownGlyph) {
    engine::HeadlessRun run;
    auto& catalogue = Velkor::Localization::Localization::Current();
    std::set<std::string> labels;
    for (SystemLanguage language : kOffered) {
        SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
        catalogue.SetLocalCultureInfo(
            Velkor::Localization::Locale::GetCultureInfoByLanguage(language));
        std::string label = UtilityGame::Format(catalogue.Get("localize", "level"), 3);
        ASSERT_NE(label.find('3'), std::string::npos) << label;
        labels.insert(label);

        DrawList list = List({600, 200});
        list.Add(Label(label, {300, 100}, {560, 120}, 64));
        Rasterizer r;
        const Image& image = r.Draw(list);
        EXPECT_EQ(r.Stats().textRuns, 1);
        EXPECT_GT(r.Stats().glyphs, 0);
        EXPECT_EQ(r.Stats().unknownGlyphs, 0) << label;
        EXPECT_EQ(r.Stats().overflowingTexts, 0) << label;

        render::TextBoxes boxes = render::MeasureTextItem(list.items[0]);
        EXPECT_FALSE(boxes.ink.Empty()) << label;
        EXPECT_TRUE(boxes.InkInside()) << label;
        EXPECT_EQ(boxes.unknownGlyphs, 0);
        // The ink box holds the label's colour; the picture outside it is the water.
        EXPECT_GT(CountNear(image, boxes.ink, kWhite), 50) << label;
        EXPECT_TRUE(image.AtScreen({boxes.ink.min.x - 8, 100}).Near(kWater));
        EXPECT_EQ(render::MeasureText(label, 64, false).unknownGlyphs, 0);
        Keep(image, "level 3 " + std::string(engine::SystemLanguageName(language)));
    }
    // Indonesian reads "Level 3" like English; every other language has a label of its own.
    EXPECT_EQ(labels.size(), 11u);
}

TEST(TextTest, AScriptNoFontCoversIsReportedAsUnknownGlyphs) {
    struct Case {
        std::string text;
        int unknown;
    };
    const Case cases[] = {
        {kUncoveredScript, 3},
        {std::string("Level ") + kUncoveredScript + " 3", 3},
        {"Level 3", 0},
        {"Level \xFF\xFE 3", 2},  // each byte that is no UTF-8: no font can show what it meant
        {"Level \xEF\xBF\xBD \xC3", 1},  // a real replacement mark is shown, a cut one is not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render::MeasureText(c.text, 40, false).unknownGlyphs, c.unknown);
        DrawList list = List();
        list.Add(Label(c.text, {200, 150}, {380, 80}, 40));
        Rasterizer r;
        r.Draw(list);
        EXPECT_EQ(r.Stats().unknownGlyphs, c.unknown);
        // The count is the frame's own: the next frame of the same list counts it again.
        r.Draw(list);
        EXPECT_EQ(r.Stats().unknownGlyphs, c.unknown);
    }
}

TEST(TextTest, ColourEmojiKeepTheirColoursWhilePlainTextStaysTheLabelsColour) {
    struct Case {
        const char* text;
        bool coloured;
    };
    const Case cases[] = {{"\U0001F600\U0001F389\U0001FA99", true}, {"Level 3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DrawList list = List({300, 120}, kBlack);
        list.Add(Label(c.text, {150, 60}, {280, 100}, 64, kWhite));
        Rasterizer r;
        const Image& image = r.Draw(list);
        EXPECT_EQ(r.Stats().unknownGlyphs, 0);
        if (c.coloured)
            EXPECT_GT(CountColoured(image), 500);
        else
            EXPECT_EQ(CountColoured(image), 0);  // grey anti-aliasing, no colour fringes
        Keep(image, std::string("emoji ") + (c.coloured ? "faces" : "plain"));
    }
}

TEST(TextTest, MeasuringScalesWithSizeWeightAndLines) {
    engine::TextMetrics small = render::MeasureText("Level 3", 36, false);
    engine::TextMetrics large = render::MeasureText("Level 3", 72, false);
    engine::TextMetrics bold = render::MeasureText("Level 3", 36, true);
    engine::TextMetrics twoLines = render::MeasureText("Level 3\nLevel 4", 36, false);
    EXPECT_GT(small.width, 36);
    EXPECT_NEAR(large.width, 2 * small.width, 0.02f * large.width);
    EXPECT_NEAR(large.height, 2 * small.height, 0.02f * large.height);
    EXPECT_GT(bold.width, small.width);
    EXPECT_GT(small.ascent, 0);
    EXPECT_LT(small.ascent, small.height);
    EXPECT_GE(small.height, 36);
    EXPECT_NEAR(twoLines.height, 2 * small.height, 2);
    EXPECT_NEAR(twoLines.width, small.width, 2);
    EXPECT_EQ(render::MeasureText("", 36, false).width, 0);
    engine::TextMetrics none = render::MeasureText("Level 3", 0, false);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST(TextTest, TheInkSitsWhereTheAlignmentPutsItInItsBox) {
    render::Typesetter t;
    const engine::Vector2 box{400, 120};
    auto ink = [&](TextAlign a) { return t.InkInBox("Level 3", 40, false, box, a); };
    auto midX = [](const PixelRect& r) { return (r.min.x + r.max.x) / 2; };
    auto midY = [](const PixelRect& r) { return (r.min.y + r.max.y) / 2; };
    PixelRect whole{{0, 0}, box};
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        PixelRect r = ink(static_cast<TextAlign>(a));
        EXPECT_FALSE(r.Empty());
        EXPECT_TRUE(whole.Contains(r)) << r.min << " " << r.max;
    }
    PixelRect left = ink(TextAlign::MiddleLeft), centre = ink(TextAlign::MiddleCenter),
              right = ink(TextAlign::MiddleRight);
    EXPECT_LT(left.min.x, 6);
    EXPECT_GT(right.max.x, box.x - 6);
    EXPECT_NEAR(midX(centre), box.x / 2, 3);
    EXPECT_NEAR(centre.Width(), left.Width(), 0.01f);
    PixelRect upper = ink(TextAlign::UpperCenter), lower = ink(TextAlign::LowerCenter);
    EXPECT_GT(upper.max.y, box.y - 20);
    EXPECT_LT(lower.min.y, 20);
    EXPECT_GT(midY(upper), midY(centre) + 20);
    EXPECT_LT(midY(lower), midY(centre) - 20);
    EXPECT_TRUE(t.InkInBox(" ", 40, false, box, TextAlign::MiddleCenter).Empty());
}

TEST(TextTest, ALongTextWrapsAtItsBoxAndOverflowsOnlyWhenTheBoxIsTooLow) {
    const std::string text = "Watch a video to skip";
    struct Case {
        const char* name;
        engine::Vector2 box;
        bool fits;
    };
    const Case cases[] = {{"tall enough", {200, 300}, true},
                          {"one line high", {200, 50}, false},
                          {"wide enough for one line", {600, 60}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = List({640, 360});
        list.Add(Label(text, {320, 180}, c.box, 40));
        Rasterizer r;
        r.Draw(list);
        render::TextBoxes boxes = render::MeasureTextItem(list.items[0]);
        EXPECT_EQ(boxes.InkInside(), c.fits) << boxes.ink.min << " " << boxes.ink.max;
        EXPECT_EQ(r.Stats().overflowingTexts, c.fits ? 0 : 1);
        // Wrapping keeps every line inside the box's width.
        EXPECT_LE(boxes.ink.Width(), c.box.x + 1);
    }
}

TEST(TextTest, TurnedAndWorldTextMeasureAsTheyAreDrawn) {
    DrawItem flat = Label("Level 3", {200, 150}, {300, 80}, 40);
    DrawItem turned = flat;
    turned.rotation = 90;
    render::TextBoxes a = render::MeasureTextItem(flat), b = render::MeasureTextItem(turned);
    EXPECT_GT(a.ink.Width(), a.ink.Height());
    EXPECT_GT(b.ink.Height(), b.ink.Width());
    EXPECT_NEAR(b.ink.Height(), a.ink.Width(), 0.5f);

    // A world label of 2 units at 20 pixels a unit measures as a 40-pixel screen label.
    DrawList list = List();
    DrawItem world = flat;
    world.space = DrawSpace::World;
    world.center = {0, 0};
    world.size = {15, 4};
    world.fontSize = 2;
    render::TextBoxes w = render::MeasureTextItem(world, list.view);
    EXPECT_NEAR(w.ink.Width(), a.ink.Width(), 0.5f);
    EXPECT_NEAR((w.ink.min.x + w.ink.max.x) / 2, 200, 3);

    // Drawn turned, the label's pixels lie in its turned ink box.
    list.Add(turned);
    Rasterizer r;
    const Image& image = r.Draw(list);
    EXPECT_GT(CountNear(image, b.ink, kWhite), 50);
    // Where the flat label's ends would be, beside the turned one, is water.
    EXPECT_TRUE(image.AtScreen({a.ink.min.x + 4, 150}).Near(kWater));
    EXPECT_TRUE(image.AtScreen({a.ink.max.x - 4, 150}).Near(kWater));
}
