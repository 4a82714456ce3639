// What the player sees of the HUD over a real level, drawn by the rasteriser: the bars hide the
// world beneath them (the water, and the courses that run under them on the smaller screens: not
// a pixel of them shows, every pixel of a bar not covered by one of its elements is the bar's
// colour), at phone portrait, desktop landscape and 360 x 640; and the fireworks burst from
// pooled sparks that fly and fade on game time.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/ui/UIBox.h"
#include "flow/FireworkBurst.h"
#include "flow/HUDPanelController.h"
#include "flow/ScreenIds.h"
#include "framework/SmartPool.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"
#include "tests/screens/PlayAidsFixture.h"

using namespace engine;

namespace {

struct Size {
    const char* name;
    Vector2 screen;
};
const Size kSizes[] = {
    {"PhonePortrait", {1080, 2340}}, {"DesktopLandscape", {1920, 1080}}, {"Small", {360, 640}}};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.name;
}

class HudPicture : public screenstest::PlayAidsTest, public testing::WithParamInterface<Size> {
  protected:
    HudPicture() {
        run.Platform().SetTextMeasure(render::MeasureText);
        run.Platform().SetScreenSize(GetParam().screen);
        run.Platform().PushEvent(PlatformEvent::Resized(GetParam().screen, 1));
    }
    SceneObject& Hud() { return Frame().GetScreen(ScreenIds::HUDPanel)->Owner(); }
};

void CollectRects(const SceneObject& o, std::vector<ScreenRect>& out) {
    for (const Transform* child : o.GetTransform().Children()) {
        const SceneObject& c = child->Owner();
        if (!c.ActiveInHierarchy() || c.Name() == "Backing") continue;
        if (auto r = LayoutRectOf(c, ScreenGeometry::Current())) out.push_back(*r);
        CollectRects(c, out);
    }
}

}  // namespace

TEST_P(HudPicture, TheBarsHideTheCoursesThatRunBeneathThem) {
    StoreRecord(3, 1);
    Boot();
    ASSERT_EQ(ActiveScene(), "Level3");
    run.Step(5);
    const DrawList& frame = run.Platform().LastFrame();
    ASSERT_EQ(frame.screenSize, GetParam().screen);
    render::Rasterizer raster;
    const render::Image& image = raster.Draw(frame);
    if (const char* dir = std::getenv("HARBOUR_SCREENSHOTS"))
        image.WritePng(std::filesystem::path(dir) /
                       (std::string("hud-bars-") + GetParam().name + ".png"));

    int barsWithCourses = 0;
    // The world beneath is never the bar's colour: a pixel of it would show.
    ASSERT_FALSE(render::Rgba8::From(frame.clear) ==
                 render::Rgba8::From(Child(Hud(), "TopBar/Backing").GetComponent<UIBox>()->color));
    for (const char* barName : {"TopBar", "ButtonBar"}) {
        SCOPED_TRACE(barName);
        SceneObject& bar = Child(Hud(), barName);
        const Color colour = Child(bar, "Backing").GetComponent<UIBox>()->color;
        ASSERT_EQ(colour.a, 1) << "the bar is opaque";
        const ScreenRect rect =
            LayoutRectOf(bar, ScreenGeometry::Current())->Intersect({{0, 0}, frame.screenSize});
        // A course of the level runs under the bar: the world draws there.
        bool under = false;
        for (const DrawItem& item : frame.items)
            if (item.space == DrawSpace::World && item.shape == DrawShape::Polyline)
                for (const Vector2& p : item.points) under |= rect.Contains(frame.view.Map(p));
        barsWithCourses += under ? 1 : 0;

        std::vector<ScreenRect> elements;
        CollectRects(bar, elements);
        int checked = 0, wrong = 0;
        for (float y = rect.min.y + 2; y < rect.max.y - 2; y += 3)
            for (float x = rect.min.x + 2; x < rect.max.x - 2; x += 3) {
                const Vector2 p{x, y};
                bool onElement = false;
                for (const ScreenRect& e : elements)
                    onElement |=
                        ScreenRect{e.min - Vector2{3, 3}, e.max + Vector2{3, 3}}.Contains(p);
                if (onElement) continue;
                ++checked;
                if (!image.AtScreen(p).Near(colour, 1)) ++wrong;
            }
        EXPECT_GT(checked, 100);
        EXPECT_EQ(wrong, 0) << "pixels of the bar that are not its colour";
    }
    // On the smaller screens the courses run on under the bars (on a tall phone the harbour
    // leaves room to spare).
    if (GetParam().screen.y < 2000) {
        EXPECT_GT(barsWithCourses, 0) << "no course under a bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPicture, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::string(info.param.name);
                         });

namespace {
class Fireworks : public screenstest::PlayAidsTest {};
}  // namespace

// On a win the HUD's bursts throw sparks from the scene's pool; they fly outward and fade on game
// time (frozen while the game is paused), go back to the pool when they burn out, and the bursts
// after the first reuse them; three seconds on, the fireworks are out.
TEST_F(Fireworks, BurstsOfPooledSparksFlyAndFadeOnGameTime) {
    StoreRecord(2, 1);
    Boot();
    auto* hud = Frame().GetScreen(ScreenIds::HUDPanel)->Owner().GetComponent<HUDPanelController>();
    ASSERT_EQ(hud->fireWorks.size(), 4u);
    FireworkBurst* first = hud->fireWorks[0]->GetComponent<FireworkBurst>();
    ASSERT_NE(first, nullptr);
    hud->ShowFireWork();
    run.Step(2);
    ASSERT_EQ(first->SparksOut(), first->sparks) << "the first burst is at once";
    std::vector<FireworkSpark*> sparks;
    for (Transform* t : first->GetTransform().Children())
        if (auto* s = t->Owner().GetComponent<FireworkSpark>(); s && t->Owner().ActiveSelf())
            sparks.push_back(s);
    ASSERT_EQ(static_cast<int>(sparks.size()), first->sparks);
    std::vector<std::uint64_t> ids;
    for (FireworkSpark* s : sparks) ids.push_back(s->Owner().GetInstanceID());

    // They fly outward and fade.
    const float alphaAt = sparks[0]->GetComponent<UIBox>()->color.a;
    const float reachAt = sparks[0]->Offset().Magnitude();
    run.Step(20);
    EXPECT_GT(sparks[0]->Offset().Magnitude(), reachAt);
    EXPECT_LT(sparks[0]->GetComponent<UIBox>()->color.a, alphaAt);
    // Game time stopped: they stop.
    Time::SetTimeScale(0);
    const Vector2 frozen = sparks[0]->Offset();
    run.Step(10);
    EXPECT_EQ(sparks[0]->Offset(), frozen);
    Time::SetTimeScale(1);

    // Burnt out, back in the pool; the next burst takes the same objects.
    ASSERT_TRUE(Engine::StepUntil([&] { return first->SparksOut() == 0; }, 120));
    for (FireworkSpark* s : sparks) EXPECT_FALSE(s->Owner().ActiveSelf());
    ASSERT_TRUE(Engine::StepUntil([&] { return first->SparksOut() > 0; }, 120));
    int reused = 0;
    for (Transform* t : first->GetTransform().Children())
        if (t->Owner().ActiveSelf() && t->Owner().GetComponent<FireworkSpark>())
            reused += std::find(ids.begin(), ids.end(), t->Owner().GetInstanceID()) != ids.end();
    EXPECT_EQ(reused, first->sparks) << "the second burst made no new sparks";

    run.Step(3 * 60);
    for (auto& f : hud->fireWorks) EXPECT_FALSE(f->ActiveSelf());
    EXPECT_EQ(first->SparksOut(), 0);
}
