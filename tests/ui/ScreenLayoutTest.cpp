// Layout in viewport units anchored to the screen's edges and safe area, at the aspects the game
// runs at, and the draw items the screens produce from it.
#include "engine/ui/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

using namespace engine;
using namespace uitest::screens;
using uitest::ScreenRun;

namespace {

// Compares the layout of test screens with rectangles worked out by hand, then compares the draw
// list made from the same screens. A test builds a ScreenRun for a screen size, shows a panel,
// opens a window or hangs bare UIRect objects on the frame, and reads the result through RectOf
// and CenterOf or through AddScreenItems. Platform state such as the safe area, a held pointer or
// a resize is set on the run before the value that depends on it is read. ItemsOf and TextItem
// pick draw items out of the list by shape or by exact text.
void ExpectRect(const ScreenRect& got, ScreenRect want, const char* what) {
    SCOPED_TRACE(what);
    // The tolerance is needed because several expected corners are thirds rounded to four
    // decimals, such as 42.6667 for 40 x 16/15.
    EXPECT_NEAR(got.min.x, want.min.x, 0.01f);
    EXPECT_NEAR(got.min.y, want.min.y, 0.01f);
    EXPECT_NEAR(got.max.x, want.max.x, 0.01f);
    EXPECT_NEAR(got.max.y, want.max.y, 0.01f);
}

// Keeps the list's order, so an index into the result is also a drawing position among items of
// that shape. The pointers lead into the list itself, so they must not be used once the list is
// cleared or added to.
std::vector<const DrawItem*> ItemsOf(const DrawList& list, DrawShape shape) {
    std::vector<const DrawItem*> out;
    for (auto& i : list.items)
        if (i.shape == shape) out.push_back(&i);
    return out;
}

// Matches the whole string and returns the first hit, or null when no text item carries it;
// callers check for null before they read a field they cannot do without.
const DrawItem* TextItem(const DrawList& list, std::string_view text) {
    for (auto& i : list.items)
        if (i.shape == DrawShape::Text && i.text == text) return &i;
    return nullptr;
}

}  // namespace

TEST(ScreenLayout, RectanglesAtTheFourAspectsKeepTheirAnchorsAndScaleTheirOffsets) {
    struct Case {
        const char* name;
        Vector2 screen;
        // Corners are in pixels with y growing upwards, so the top bar's max.y is the screen
        // height. Restart is centred a tenth of the way up: on 2340 that is 234, and half of its
        // 100 height either side gives 184 to 284.
        ScreenRect topBar, label, restart, card;
    };
    // Reference 1080 x 1920, Fit: scales 1, 1, 16/15 and 0.5625.
    const Case cases[] = {
        {"9:19.5 phone portrait",
         {1080, 2340},
         {{0, 2220}, {1080, 2340}},
         {{40, 2230}, {1040, 2330}},
         {{390, 184}, {690, 284}},
         {{140, 870}, {940, 1470}}},
        {"9:16",
         {1080, 1920},
         {{0, 1800}, {1080, 1920}},
         {{40, 1810}, {1040, 1910}},
         {{390, 142}, {690, 242}},
         {{140, 660}, {940, 1260}}},
        {"3:4 tablet",
         {1536, 2048},
         {{0, 1920}, {1536, 2048}},
         {{42.6667f, 1930.6667f}, {1493.3333f, 2037.3333f}},
         {{608, 151.4667f}, {928, 258.1333f}},
         {{341.3333f, 704}, {1194.6667f, 1344}}},
        {"16:9 desktop landscape",
         {1920, 1080},
         {{0, 1012.5f}, {1920, 1080}},
         {{22.5f, 1018.125f}, {1897.5f, 1074.375f}},
         {{875.625f, 79.875f}, {1044.375f, 136.125f}},
         {{735, 371.25f}, {1185, 708.75f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run for each aspect keeps the screens of one case from carrying over into the
        // next.
        ScreenRun s(c.screen);
        SceneObject& hud = s.frame.ShowPanel(kHud)->Owner();
        SceneObject& win = s.frame.OpenWindow(kWin)->Owner();
        ExpectRect(s.RectOf(hud), {{0, 0}, c.screen}, "HUD fills the screen");
        ExpectRect(s.RectOf(ScreenRun::Child(hud, "TopBar")), c.topBar, "top bar");
        ExpectRect(s.RectOf(ScreenRun::Child(hud, "TopBar/LevelLabel")), c.label, "label");
        ExpectRect(s.RectOf(ScreenRun::Child(hud, "RestartButton")), c.restart, "restart");
        // The card is 800 x 600 at scale 1 and stays centred. On 1536 x 2048 it is 853.33 wide, so
        // its left edge is 768 - 426.67 = 341.33.
        ScreenRect card = s.RectOf(ScreenRun::Child(win, "Card"));
        ExpectRect(card, c.card, "card");
        // Content laid out for the reference fits on every one of these screens.
        EXPECT_GE(card.min.x, 0);
        EXPECT_GE(card.min.y, 0);
        EXPECT_LE(card.max.x, c.screen.x);
        EXPECT_LE(card.max.y, c.screen.y);
    }
}

TEST(ScreenLayout, ContentAnchoredToTheSafeAreaStaysClearOfNotchesWhileBackgroundsReachTheEdges) {
    struct Case {
        const char* name;
        Vector2 screen;
        // The top bar and the restart button measure from this rectangle and not from the screen.
        // In the first case it is 2180 tall from y = 60, so restart's centre is 60 + 218 = 278 and
        // its foot 228; the top bar hangs from 2240.
        ScreenRect safe;
        ScreenRect topBar, restart;
    };
    const Case cases[] = {
        {"portrait with a notch and a home bar",
         {1080, 2340},
         {{0, 60}, {1080, 2240}},
         {{0, 2120}, {1080, 2240}},
         {{390, 228}, {690, 328}}},
        {"landscape with side cut-outs",
         {1920, 1080},
         {{80, 0}, {1840, 1080}},
         {{80, 1012.5f}, {1840, 1080}},
         {{875.625f, 79.875f}, {1044.375f, 136.125f}}},
        {"none reported",
         {1080, 1920},
         {{0, 0}, {1080, 1920}},
         {{0, 1800}, {1080, 1920}},
         {{390, 142}, {690, 242}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRun s(c.screen);
        // Set before any rectangle is asked for, since the layout reads the safe area from the
        // platform.
        s.platform.SetSafeArea(c.safe);
        SceneObject& hud = s.frame.ShowPanel(kHud)->Owner();
        ExpectRect(s.RectOf(hud), {{0, 0}, c.screen}, "HUD, not anchored to the safe area");
        ExpectRect(s.RectOf(ScreenRun::Child(hud, "TopBar")), c.topBar, "top bar");
        ExpectRect(s.RectOf(ScreenRun::Child(hud, "RestartButton")), c.restart, "restart");
    }
}

TEST(ScreenLayout, TheHeadlessPlatformReportsNoSafeAreaUnlessOneIsSet) {
    ScreenRun s({1080, 2340});
    EXPECT_FALSE(s.platform.SafeArea().has_value());
    // With nothing reported, the geometry falls back to the whole screen, so layout code has a
    // usable rectangle without testing for an absent one.
    EXPECT_EQ(ScreenGeometry::Current().safeArea, (ScreenRect{{0, 0}, {1080, 2340}}));
    s.platform.SetSafeArea(ScreenRect{{0, 60}, {1080, 2240}});
    EXPECT_EQ(ScreenGeometry::Current().safeArea, (ScreenRect{{0, 60}, {1080, 2240}}));
    // A list made for another size does not borrow this screen's safe area.
    EXPECT_EQ(ScreenGeometry::ForSize({1920, 1080}).safeArea, (ScreenRect{{0, 0}, {1920, 1080}}));
    // Clearing the value must bring the fallback back; a geometry that kept the last area would
    // still start at y = 60 here.
    s.platform.SetSafeArea(std::nullopt);
    EXPECT_EQ(ScreenGeometry::Current().safeArea, (ScreenRect{{0, 0}, {1080, 2340}}));
}

TEST(ScreenLayout, CornersThatCrossCollapseAndObjectsOutsideAFrameHaveNoRectangle) {
    ScreenRun s;
    SceneObject& o = SceneObject::Create("Crossed");
    o.GetTransform().SetParent(&s.frame.GetTransform(), false);
    auto& r = o.AddComponent<UIRect>();
    // The minimum corner lies to the right of the maximum one: 0.6 x 1080 = 648 against 0.4 x 1080
    // = 432. The collapsed rectangle keeps the minimum corner, so its width is 0 and not -216.
    r.anchorMin = {0.6f, 0.5f};
    r.anchorMax = {0.4f, 0.5f};
    ScreenRect got = s.RectOf(o);
    EXPECT_FLOAT_EQ(got.Width(), 0);
    EXPECT_FLOAT_EQ(got.min.x, 648);
    EXPECT_FALSE(LayoutRectOf(s.game.Owner(), ScreenGeometry::Current()).has_value());
}

TEST(ScreenDraw, PanelsThenTheWindowDrawAsScreenItemsInOrderAboveTheWorld) {
    ScreenRun s({1080, 1920});
    s.frame.ShowPanel(kHud);
    UIWindow* win = s.frame.OpenWindow(kWin);
    // Half a second, longer than the window's opening fade, so the colours below are compared at
    // full opacity.
    s.run.Step(30);
    DrawList list;
    list.screenSize = {1080, 1920};
    AddScreenItems(list);

    ASSERT_FALSE(list.items.empty());
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        EXPECT_EQ(list.items[i].space, DrawSpace::Screen);
        EXPECT_EQ(list.items[i].layer, kScreenLayer);
        // Order has to rise strictly, since two items with equal order on the same layer would
        // leave it open which one covers the other.
        if (i) {
            EXPECT_GT(list.items[i].order, list.items[i - 1].order);
        }
    }
    // HUD: top bar, its label, the restart button and its label; the window: its backdrop over
    // the whole screen, its card, its button and its label.
    auto rects = ItemsOf(list, DrawShape::RoundRect);
    // Stops the test here if the count differs, because the lines below index the result by
    // position.
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0]->size, Vector2(1080, 120));  // top bar
    EXPECT_EQ(rects[1]->size, Vector2(300, 100));   // restart
    EXPECT_EQ(rects[1]->fill, (Color{0.2f, 0.6f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(rects[1]->radius, 24);
    EXPECT_EQ(rects[2]->size, Vector2(1080, 1920));  // backdrop
    EXPECT_FLOAT_EQ(rects[2]->fill.a, win->backdrop.a);
    EXPECT_EQ(rects[3]->size, Vector2(800, 600));  // card
    EXPECT_FLOAT_EQ(rects[3]->radius, 40);
    EXPECT_EQ(rects[4]->center, Vector2(540, 760));  // next button, 40..160 above the card's foot

    const DrawItem* level = TextItem(list, "Level 1");
    const DrawItem* next = TextItem(list, "Next");
    ASSERT_TRUE(level && next);
    // Centre and size come from the label's box, not from the measured text: 1810 to 1910 gives
    // 1860, and 1080 less 40 on both sides gives 1000.
    EXPECT_EQ(level->center, Vector2(540, 1860));
    EXPECT_EQ(level->size, Vector2(1000, 100));
    EXPECT_FLOAT_EQ(level->fontSize, 64);
    EXPECT_TRUE(level->bold);
    EXPECT_EQ(level->align, TextAlign::MiddleCenter);
    EXPECT_LT(level->order, rects[2]->order);  // panels beneath the window
    EXPECT_GT(next->order, rects[4]->order);   // a button's label over the button
}

TEST(ScreenDraw, AWindowsItemsCarryItsTransitionOpacity) {
    ScreenRun s;
    UIWindow* win = s.frame.OpenWindow(kWin);
    // Lets the opening fade finish, so the closing one starts from full opacity.
    s.run.Step(30);
    s.frame.CloseCurrentWindow();
    s.run.Step(30);  // 0.5 of 1.25 s out
    const float alpha = win->Alpha();
    // An even fade would stand at 1 - 0.5 / 1.25 = 0.6 here. The bounds only prove that the window
    // is partway out; the items are then compared with the exact value read from it.
    ASSERT_GT(alpha, 0.5f);
    ASSERT_LT(alpha, 0.7f);
    DrawList list;
    list.screenSize = s.platform.ScreenSize();
    AddScreenItems(list);
    auto rects = ItemsOf(list, DrawShape::RoundRect);
    ASSERT_EQ(rects.size(), 3u);
    // The backdrop is half transparent by itself, so the two opacities multiply: at 0.6 it is
    // drawn with 0.3.
    EXPECT_FLOAT_EQ(rects[0]->fill.a, 0.5f * alpha);  // backdrop
    EXPECT_FLOAT_EQ(rects[1]->fill.a, alpha);         // card
    EXPECT_FLOAT_EQ(TextItem(list, "Next")->fill.a, alpha);

    // Together with the 30 frames above this makes 1.5 s, past the 1.25 s transition.
    s.run.Step(60);  // closed and deactivated: nothing left to draw
    list.Clear();
    AddScreenItems(list);
    EXPECT_TRUE(list.items.empty());
}

TEST(ScreenDraw, AHeldButtonShowsItsPressedColourAndAHiddenPanelDrawsNothing) {
    ScreenRun s;
    UIPanel* hud = s.frame.ShowPanel(kHud);
    SceneObject& restart = ScreenRun::Child(hud->Owner(), "RestartButton");
    Button& b = *restart.GetComponent<Button>();
    s.platform.PointerDown(s.CenterOf(restart));
    // The press is only queued input until a frame runs; without this step the button would still
    // show its normal colour. The pointer is not released, so the button stays held.
    s.run.Step();
    DrawList list;
    list.screenSize = s.platform.ScreenSize();
    AddScreenItems(list);
    auto rects = ItemsOf(list, DrawShape::RoundRect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->fill, b.pressedColor);

    hud->Hide();
    // Emptied so that the check sees only what the second pass adds, not the items drawn while the
    // panel was shown.
    list.Clear();
    AddScreenItems(list);
    EXPECT_TRUE(list.items.empty());
}

TEST(ScreenDraw, ALabelTooLongForItsBoxIsDrawnSmallerToFitAndAShortOneKeepsItsSize) {
    struct Case {
        // Covers a short text, one too wide for the 1000 x 100 box, and one with multi-byte
        // characters, which must be measured by character and not shrink for its byte count.
        const char* text;
        bool shrinks;
    };
    for (const Case& c :
         {Case{"Level 1", false}, Case{"Niveau cent vingt-trois du port de plaisance", true},
          Case{"第123关", false}}) {
        SCOPED_TRACE(c.text);
        ScreenRun s({1080, 2340});
        UIPanel* hud = s.frame.ShowPanel(kHud);
        Text& label = *ScreenRun::Child(hud->Owner(), "TopBar/LevelLabel").GetComponent<Text>();
        label.SetText(c.text);
        DrawList list;
        list.screenSize = s.platform.ScreenSize();
        AddScreenItems(list);
        const DrawItem* item = TextItem(list, c.text);
        ASSERT_NE(item, nullptr);
        // The label's own size. The screen is 1080 wide, so the scale is 1 and an unshrunk label
        // is drawn at exactly this value.
        const float full = 64;
        if (c.shrinks)
            EXPECT_LT(item->fontSize, full);
        else
            EXPECT_FLOAT_EQ(item->fontSize, full);
        // Measuring again at the drawn size checks the fit itself; a smaller font alone would not
        // prove that the text stays inside its box.
        TextMetrics m = MeasureLabel(item->text, item->fontSize, item->bold);
        EXPECT_LE(m.width, item->size.x + 0.01f);
        EXPECT_LE(m.height, item->size.y + 0.01f);
    }
}

TEST(ScreenDraw, OnlyEnabledFramesOnActiveObjectsDraw) {
    uitest::ScreenRun s;
    s.frame.Owner().SetActive(false);
    s.frame.Owner().SetActive(true);  // a frame enabled again is drawn again
    s.frame.ShowPanel(kHud);
    DrawList list;
    list.screenSize = s.platform.ScreenSize();
    AddScreenItems(list);
    EXPECT_FALSE(list.items.empty());
    // Here the object stays active and only the component is switched off, which must be enough to
    // stop the drawing.
    s.frame.SetEnabled(false);
    list.Clear();
    AddScreenItems(list);
    EXPECT_TRUE(list.items.empty());
}

TEST(ScreenLayout, AfterAResizeTheScreensLayOutAndTakeTouchesForTheNewSize) {
    ScreenRun s({1080, 1920});
    auto* hud = static_cast<uitest::TestPanel*>(s.frame.ShowPanel(kHud));
    SceneObject& restart = ScreenRun::Child(hud->Owner(), "RestartButton");
    const Vector2 before = s.CenterOf(restart);
    EXPECT_EQ(before, Vector2(540, 192));
    // The window turns to landscape.
    s.platform.ScheduleResize(s.platform.Frame() + 1, {1920, 1080});
    s.run.Step();
    const Vector2 after = s.CenterOf(restart);
    EXPECT_EQ(after, Vector2(960, 108));
    // On the new screen the button spans x 875.6 to 1044.4, so a tap at 540 misses it.
    s.Tap(before);  // where the button was: now the game's
    EXPECT_EQ(hud->restarts, 0);
    s.Tap(after);
    EXPECT_EQ(hud->restarts, 1);
}

// One element placed for both orientations: the portrait placement on a screen taller than wide
// (and a square one), the landscape placement on a wider one; an element without a landscape
// placement keeps its own. With turnReference a landscape screen measures against 1920 x 1080.
TEST(ScreenLayout, ALandscapeScreenPlacesByTheLandscapeAnchorsAgainstTheTurnedReference) {
    struct Case {
        const char* name;
        Vector2 screen;
        bool turn;
        // The smaller of the two screen-to-reference ratios. For 1920 x 1080 that is 1 against the
        // turned reference, but min(1920 / 1080, 1080 / 1920) = 0.5625 against the upright one.
        float scale;
        ScreenRect bar, column;  // "Bar" has a landscape placement, "Column" has none
    };
    // Bar: portrait along the bottom, 300 tall; landscape a column 400 wide on the right.
    const Case cases[] = {
        {"portrait", {1080, 1920}, true, 1, {{0, 0}, {1080, 300}}, {{100, 100}, {200, 200}}},
        {"square",
         {1000, 1000},
         true,
         1000.0f / 1920,
         {{0, 0}, {1000, 156.25f}},
         {{52.0833f, 52.0833f}, {104.1667f, 104.1667f}}},
        {"landscape, turned",
         {1920, 1080},
         true,
         1,
         {{1520, 0}, {1920, 1080}},
         {{100, 100}, {200, 200}}},
        {"landscape, not turned",
         {1920, 1080},
         false,
         0.5625f,
         {{1695, 0}, {1920, 1080}},
         {{56.25f, 56.25f}, {112.5f, 112.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRun s(c.screen);
        s.frame.turnReference = c.turn;
        EXPECT_FLOAT_EQ(s.frame.ScaleFor(c.screen), c.scale);
        // Elements are hung directly on the frame, because an object outside a frame has no
        // rectangle.
        auto make = [&](const char* name) -> UIRect& {
            SceneObject& o = SceneObject::Create(name);
            o.GetTransform().SetParent(&s.frame.GetTransform(), false);
            return o.AddComponent<UIRect>();
        };
        UIRect& bar = make("Bar");
        bar.anchorMin = {0, 0};
        bar.anchorMax = {1, 0};
        bar.offsetMax = {0, 300};
        bar.landscape = true;
        bar.landscapeAnchorMin = {1, 0};
        bar.landscapeAnchorMax = {1, 1};
        // Both landscape anchors sit on the right edge, so this offset alone sets the width: 1920
        // - 400 = 1520 at scale 1, and 1920 - 225 = 1695 at 0.5625.
        bar.landscapeOffsetMin = {-400, 0};
        UIRect& column = make("Column");
        column.anchorMin = column.anchorMax = {0, 0};
        column.offsetMin = {100, 100};
        column.offsetMax = {200, 200};
        ExpectRect(s.RectOf(bar.Owner()), c.bar, "bar");
        ExpectRect(s.RectOf(column.Owner()), c.column, "column");
    }
}

// The frame's smallest text: a label fitted to a box too small for it stops at minFontPixels,
// one whose own size is smaller keeps that, and a label that may wrap keeps a larger size on more
// lines where one line would have had to shrink.
TEST(ScreenDraw, LabelsStopShrinkingAtTheFramesSmallestTextAndWrappedOnesKeepTheirSize) {
    ScreenRun s({1080, 1920});
    s.frame.minFontPixels = 11;
    // Makes a label in a box of the given size centred on the screen: both anchors are the
    // midpoint and the offsets are half the box either way.
    auto label = [&](const char* name, const char* text, int fontSize, Vector2 box, bool wrap) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetParent(&s.frame.GetTransform(), false);
        UIRect& r = o.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = {0.5f, 0.5f};
        r.offsetMin = box * -0.5f;
        r.offsetMax = box * 0.5f;
        Text& t = o.AddComponent<Text>();
        t.SetText(text);
        t.fontSize = fontSize;
        t.wrap = wrap;
    };
    const char* longText = "a sentence far too long for the small box it was given";
    label("Squeezed", longText, 40, {60, 40}, false);
    label("Tiny", "tiny", 8, {400, 100}, false);
    label("Wrapped", longText, 40, {400, 400}, true);
    label("OneLine", longText, 40, {400, 400}, false);
    DrawList list;
    list.screenSize = {1080, 1920};
    AddScreenItems(list);
    std::vector<float> sizes;
    for (const DrawItem& item : list.items)
        if (item.shape == DrawShape::Text) sizes.push_back(item.fontSize);
    // The sizes are read by position, in the order the labels were made above.
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_FLOAT_EQ(sizes[0], 11);  // it would fit only far smaller
    EXPECT_FLOAT_EQ(sizes[1], 8);
    // Same text, size and box, differing only in wrap, so the gap between the two comes from
    // wrapping alone.
    EXPECT_GT(sizes[2], 2 * sizes[3]);
    const TextMetrics wrapped = MeasureLabel(longText, sizes[2], false);
    EXPECT_GT(wrapped.width, 400) << "it needs more than one line";
    // Estimates the wrapped height, with a tenth added to the width for space lost where lines
    // break at words. A one-line width of 900 would give 990 / 400, rounded up to 3 lines, and
    // three line heights must fit in 400.
    EXPECT_LE(std::ceil(wrapped.width * 1.1f / 400) * wrapped.height, 400.01f);
}
