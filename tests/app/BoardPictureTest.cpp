// The board as the player sees it, in pictures the headless front-end draws of the game's own
// levels: the harbour framed whole, walls and all, inside the safe area and clear of the screens'
// bars at every aspect from a tall phone to a wide monitor, and framed anew when the screen changes
// in the middle of a level; and a press on a boat shown at once, before the finger lifts, with the
// way the boat will sail while the finger drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AppTestSupport.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIBox.h"
#include "gameplay/BoatPressFeedback.h"
#include "gameplay/CameraResolution.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Tags.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"

using namespace apptest;
using engine::ScreenRect;
using engine::Vector2;
using engine::Vector3;

namespace {

// The walls' stone, as the level files draw it.
constexpr engine::Color kStone{0.62f, 0.58f, 0.52f, 1};

struct Size {
    int w, h;
};

// A level of the game's own content on a headless screen, stepped and drawn.
struct BoardPicture : ::testing::Test {
    TempDir dir;
    std::shared_ptr<engine::HeadlessPlatform> platform;
    std::optional<engine::HeadlessRun> run;
    render::Rasterizer rasterizer;

    void Start(const std::string& level, Size size) {
        run.reset();
        platform = apptest::DrawingPlatform(
            dir.path, {static_cast<float>(size.w), static_cast<float>(size.h)});
        engine::RunSettings s;
        s.platform = platform;
        s.contentRoot = HARBOUR_CONTENT_DIR;
        run.emplace(s);
        engine::SceneManager::LoadScene(level);
        run->Step(3);  // built, started, and the screens shown
    }
    void Resize(Size size) {
        platform->PushEvent(engine::PlatformEvent::Resized(
            {static_cast<float>(size.w), static_cast<float>(size.h)}, 1));
        run->Step();
    }
    const render::Image& Picture() { return rasterizer.Draw(platform->LastFrame()); }
    const engine::DrawView& View() const { return platform->LastFrame().view; }

    static CameraResolution& Fit() {
        auto* fit = engine::SceneObject::FindObjectOfType<CameraResolution>();
        if (!fit) throw std::runtime_error("the level has no camera fit");
        return *fit;
    }

    // A world box on the screen (pixels, y up), through the frame's view.
    ScreenRect OnScreen(const engine::Bounds& b) const {
        ScreenRect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        const Vector3 lo = b.Min(), hi = b.Max();
        for (float x : {lo.x, hi.x})
            for (float z : {lo.z, hi.z}) {
                const Vector2 p = View().Map({x, z});
                r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
                r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
            }
        return r;
    }

    // The box round every pixel of the walls' stone in the picture (y up); empty when none.
    static std::optional<ScreenRect> StoneIn(const render::Image& image) {
        std::optional<ScreenRect> box;
        const std::vector<std::uint8_t> rgba = image.ToRgba();
        const render::Rgba8 stone = render::Rgba8::From(kStone);
        auto near = [](std::uint8_t a, std::uint8_t b) { return std::abs(a - b) <= 6; };
        auto isStone = [&](int x, int y) {
            const std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * image.Width() + x) * 4];
            return near(px[0], stone.r) && near(px[1], stone.g) && near(px[2], stone.b);
        };
        // A wall is many pixels thick: a pixel counts where its neighbours are stone too, so a
        // lone pixel that a line's edge happens to blend to the same colour does not.
        for (int y = 1; y + 1 < image.Height(); ++y)
            for (int x = 1; x + 1 < image.Width(); ++x) {
                bool block = true;
                for (int dy = -1; dy <= 1 && block; ++dy)
                    for (int dx = -1; dx <= 1 && block; ++dx) block = isStone(x + dx, y + dy);
                if (!block) continue;
                const Vector2 p{x + 0.5f, image.Height() - y - 0.5f};
                if (!box) box = ScreenRect{p, p};
                box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y)};
                box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y)};
            }
        return box;
    }

    // What the picture must show: the walls' stone whole and where the fit put the harbour,
    // inside the board's area with water to spare, and every boat inside it too.
    void ExpectFramed(const std::string& what) {
        SCOPED_TRACE(what);
        CameraResolution& fit = Fit();
        const std::optional<engine::Bounds> frame = fit.HarbourFrame();
        ASSERT_TRUE(frame) << "no harbour to frame";
        const ScreenRect area = fit.BoardArea();
        const float ppu = View().PixelsPerUnit();
        const float margin = fit.margin * ppu;
        const render::Image& image = Picture();
        const std::optional<ScreenRect> stone = StoneIn(image);
        ASSERT_TRUE(stone) << "no wall in the picture";
        // Water all round the walls, inside the area (the stone's fill stops an outline short of
        // the walls' edge).
        const float spare = margin * 0.8f;
        EXPECT_GE(stone->min.x - area.min.x, spare) << "left";
        EXPECT_GE(area.max.x - stone->max.x, spare) << "right";
        EXPECT_GE(stone->min.y - area.min.y, spare) << "bottom";
        EXPECT_GE(area.max.y - stone->max.y, spare) << "top";
        // And the walls whole: the stone spans the harbour's frame less its margin.
        const ScreenRect expected = OnScreen(*frame);
        const float slack = 0.1f * ppu + 3;
        EXPECT_NEAR(stone->min.x, expected.min.x + margin, slack);
        EXPECT_NEAR(stone->max.x, expected.max.x - margin, slack);
        EXPECT_NEAR(stone->min.y, expected.min.y + margin, slack);
        EXPECT_NEAR(stone->max.y, expected.max.y - margin, slack);
        // Clear of what the screens draw over the world: their bars and buttons.
        const engine::ScreenGeometry screen = engine::ScreenGeometry::Current();
        auto clearOf = [&](const engine::SceneObject& element, const char* kind) {
            if (!element.ActiveInHierarchy()) return;
            const std::optional<ScreenRect> rect = engine::LayoutRectOf(element, screen);
            if (!rect || rect->Width() * rect->Height() > 0.5f * screen.size.x * screen.size.y)
                return;  // not laid out, or a backdrop over the whole screen
            const ScreenRect overlap = rect->Intersect(*stone);
            EXPECT_TRUE(overlap.Width() < 1 || overlap.Height() < 1)
                << "the walls run under the " << kind << " " << element.Name();
        };
        for (const engine::UIBox* box : engine::SceneObject::FindObjectsOfType<engine::UIBox>())
            clearOf(box->Owner(), "bar");
        for (const engine::Button* b : engine::SceneObject::FindObjectsOfType<engine::Button>())
            clearOf(b->Owner(), "button");
        // The harbour fills the area on one axis at least: framed, not shrunk.
        EXPECT_TRUE(std::fabs(expected.Width() - area.Width()) < 2 ||
                    std::fabs(expected.Height() - area.Height()) < 2)
            << expected.Width() << "x" << expected.Height() << " in " << area.Width() << "x"
            << area.Height();
        // No boat off the screen or under the screens' bars.
        for (const auto& ref : LevelManager::Instance()->boatMovements) {
            const BoatMovement* boat = ref.Get();
            if (!boat) continue;
            const auto* box = boat->Owner().GetComponent<engine::BoxCollider>();
            ASSERT_TRUE(box);
            const ScreenRect at = OnScreen(box->GetBounds());
            EXPECT_TRUE(area.Contains(at.min) && area.Contains(at.max))
                << boat->Owner().Name() << " is outside the board's area";
            EXPECT_FALSE(image.AtScreen(at.Center()).Near(kStone, 6));
        }
    }
};

// The aspects the game is played at, from a tall phone (9:22) through square to a wide monitor
// (21:9), and one taller still.
const Size kSizes[] = {{450, 1100},  {540, 1170}, {360, 640},   {300, 900},   {768, 1024},
                       {1000, 1000}, {1024, 768}, {1920, 1080}, {2520, 1080}, {1170, 540}};

}  // namespace

class EveryLevel : public BoardPicture, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, TheHarbourIsFramedWholeAtEveryAspect) {
    const std::string level = "Level" + std::to_string(GetParam());
    for (Size size : kSizes) {
        Start(level, size);
        ExpectFramed(std::to_string(size.w) + "x" + std::to_string(size.h));
    }
}

TEST_P(EveryLevel, AResizeMidLevelFramesTheHarbourAnew) {
    const std::string level = "Level" + std::to_string(GetParam());
    Start(level, {540, 1170});
    ExpectFramed("portrait at the start");
    const engine::DrawView portrait = View();
    run->Step(20);
    for (Size size : {Size{1170, 540}, Size{1920, 1080}, Size{450, 1100}, Size{540, 1170}}) {
        Resize(size);
        ExpectFramed("after a resize to " + std::to_string(size.w) + "x" + std::to_string(size.h));
    }
    // Back where it began, the view is the one it began with.
    EXPECT_NEAR(View().origin.x, portrait.origin.x, 0.01f);
    EXPECT_NEAR(View().origin.y, portrait.origin.y, 0.01f);
    EXPECT_NEAR(View().PixelsPerUnit(), portrait.PixelsPerUnit(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A notch that comes and goes (a phone turned, a window moved to a screen with a cut-out): the
// harbour keeps inside what is left.
TEST_F(BoardPicture, ASafeAreaChangeFramesTheHarbourAnew) {
    Start("Level1", {540, 1170});
    platform->SetSafeArea(ScreenRect{{0, 0}, {540, 1000}});
    run->Step();
    ExpectFramed("under a notch 170 pixels deep");
    EXPECT_LE(Fit().BoardArea().max.y, 1000);
    platform->SetSafeArea(ScreenRect{{60, 0}, {540, 1170}});
    run->Step();
    ExpectFramed("beside a cut-out 60 pixels wide");
    EXPECT_GE(Fit().BoardArea().min.x, 60);
}

// A press on a boat shows in the very next picture, while the finger is still down; a drag long
// enough to be a swipe shows an arrow off the end the boat will sail from, and it turns as the
// drag does; the release sails the boat and the marks go. A press on water marks nothing.
TEST_F(BoardPicture, APressShowsBeforeTheLiftAndTheDragShowsTheWay) {
    Start("Level1", {540, 1170});
    LevelManager& board = *LevelManager::Instance();
    const BoatPressFeedback* feedback = board.Owner().GetComponent<BoatPressFeedback>();
    ASSERT_TRUE(feedback) << "the board made no press feedback";
    BoatMovement* boat = board.boatMovements.front().Get();
    ASSERT_TRUE(boat);
    const auto* box = boat->Owner().GetComponent<engine::BoxCollider>();
    const auto place = engine::GroundPlacement::Of(boat->GetTransform());
    const Vector2 across{place.cos, place.sin}, along{-place.sin, place.cos};
    const Vector2 centre = place.position;
    auto screenOf = [&](Vector2 ground) { return View().Map(ground); };
    auto white = [](render::Rgba8 p) { return p.r > 215 && p.g > 215 && p.b > 215; };
    auto arrowy = [&](render::Rgba8 p) { return p.Near(feedback->arrowColor, 30); };

    // The outline's line beside the boat's long side, on whichever side has open water.
    const float out = box->size.x / 2 + feedback->padding;
    std::optional<Vector2> ring;
    {
        const render::Image& before = Picture();
        for (float side : {1.0f, -1.0f}) {
            const Vector2 p = screenOf(centre + across * (side * out));
            const render::Rgba8 px = before.AtScreen(p);
            if (!ring && px.b > px.r + 40 && !white(px)) ring = p;
        }
    }
    ASSERT_TRUE(ring) << "no open water beside the first boat";

    const Vector2 at = screenOf(centre);
    platform->PointerDown(at);
    run->Step();
    EXPECT_TRUE(white(Picture().AtScreen(*ring))) << "the press does not show before the lift";
    EXPECT_EQ(board.PressedBoat(), boat);
    EXPECT_FALSE(board.PendingDirection()) << "a press that has not moved is a tap";

    // Drags toward either end of the boat, far enough to count as a swipe.
    const float reach = box->size.z / 2 + feedback->padding + 0.15f + feedback->arrowLength * 0.3f;
    const Vector2 towardBow = screenOf(centre + along) - at;
    const float drag = 0.25f * 540 / towardBow.Magnitude();
    for (float end : {1.0f, -1.0f}) {
        SCOPED_TRACE(end > 0 ? "toward the bow" : "toward the stern");
        platform->PointerMove(at + towardBow * (end * drag));
        run->Step();
        const std::optional<Vector3> way = board.PendingDirection();
        ASSERT_TRUE(way);
        const Vector2 w{way->x, way->z};
        EXPECT_NEAR(w.x * along.x + w.y * along.y, end, 1e-3f) << "the way is along the boat";
        const render::Image& image = Picture();
        EXPECT_TRUE(arrowy(image.AtScreen(screenOf(centre + along * (end * reach)))))
            << "no arrow off the end it will sail from";
        EXPECT_FALSE(arrowy(image.AtScreen(screenOf(centre - along * (end * reach)))))
            << "an arrow off the other end too";
        EXPECT_FALSE(boat->isMove) << "the boat sailed before the lift";
    }

    platform->PointerUp(at - towardBow * drag);
    run->Step();
    EXPECT_TRUE(boat->isMove);
    EXPECT_FALSE(board.PressedBoat());
    run->Step();
    for (const engine::DrawItem& item : platform->LastFrame().items)
        EXPECT_FALSE(item.stroke == feedback->outlineColor || item.fill == feedback->arrowColor)
            << "a mark is left once the boat sails";

    // A press on open water, far from any boat, marks nothing.
    const Vector2 water = screenOf(centre + across * 3.0f + along * 3.0f);
    platform->PointerDown(water);
    run->Step();
    platform->PointerMove(water + Vector2{150, 0});
    run->Step();
    EXPECT_FALSE(board.PressedBoat());
    for (const engine::DrawItem& item : platform->LastFrame().items)
        EXPECT_FALSE(item.stroke == feedback->outlineColor || item.fill == feedback->arrowColor);
    platform->PointerUp(water + Vector2{150, 0});
    run->Step();
}

// Exits of neighbouring lanes read as openings of their own: between their bands the picture
// shows water, not one long band; and each band carries its arrowhead out to sea.
TEST_F(BoardPicture, NeighbouringExitsShowWaterBetweenThem) {
    const engine::Color band{0.22f, 0.65f, 0.51f, 1};  // the finish's green over the sea
    int neighbours = 0;
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("Level" + std::to_string(level));
        Start("Level" + std::to_string(level), {540, 1170});
        std::vector<Vector3> finishes;
        std::vector<Vector2> acrossGap;  // each finish's way across its gap, on the ground
        std::vector<float> gapWidth;
        for (engine::SceneObject* o : engine::SceneObject::AllObjects())
            if (o->CompareTag(Tags::Complete))
                if (const auto* box = o->GetComponent<engine::BoxCollider>()) {
                    finishes.push_back(o->GetTransform().Position());
                    const bool alongX = box->size.x > box->size.z;
                    acrossGap.push_back(alongX ? Vector2{1, 0} : Vector2{0, 1});
                    gapWidth.push_back(alongX ? box->size.x : box->size.z);
                }
        ASSERT_FALSE(finishes.empty());
        const render::Image& image = Picture();
        for (std::size_t i = 0; i < finishes.size(); ++i) {
            const Vector2 f{finishes[i].x, finishes[i].z};
            // Beside the arrowhead, which covers the band's middle.
            EXPECT_TRUE(image.AtScreen(View().Map(f + acrossGap[i] * 0.5f)).Near(band, 25))
                << "no band at the exit at " << f.x << ", " << f.y;
            const render::Rgba8 middle = image.AtScreen(View().Map(f));
            EXPECT_TRUE(middle.r > 200 && middle.g > 200 && middle.b > 200)
                << "no arrowhead on the exit at " << f.x << ", " << f.y;
            // The band stops short of its gap's sides, so it never meets a neighbour's.
            for (float side : {1.0f, -1.0f}) {
                const Vector2 edge = f + acrossGap[i] * (side * (gapWidth[i] / 2 - 0.05f));
                EXPECT_FALSE(image.AtScreen(View().Map(edge)).Near(band, 25))
                    << "the band of the exit at " << f.x << ", " << f.y << " fills its gap";
            }
        }
        for (std::size_t i = 0; i < finishes.size(); ++i)
            for (std::size_t j = i + 1; j < finishes.size(); ++j) {
                const Vector3 a = finishes[i], b = finishes[j];
                // On the same side, in neighbouring lanes (a lane is at most two units wide).
                const bool sameSide = std::fabs(a.x - b.x) < 1e-3f || std::fabs(a.z - b.z) < 1e-3f;
                if (!sameSide || Vector3::Distance(a, b) > 2.01f) continue;
                ++neighbours;
                const Vector3 mid = (a + b) * 0.5f;
                EXPECT_FALSE(image.AtScreen(View().Map({mid.x, mid.z})).Near(band, 25))
                    << "the exits at " << a.x << "," << a.z << " and " << b.x << "," << b.z
                    << " run into one";
            }
    }
    EXPECT_GT(neighbours, 0) << "no level has exits side by side";
}
