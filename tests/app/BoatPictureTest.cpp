// A boat's bob seen from straight above, in the pictures the headless front-end draws of the
// game's own level 1 at phone size: at rest the hull swells with the bob and leans with the roll
// over its shadow; once swiped (its buoyancy off while it sails) it holds its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AppTestSupport.h"
#include "app/Autoplay.h"
#include "engine/Buoyancy.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Renderer.h"
#include "engine/RendererShapes.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"

using namespace apptest;
using engine::Vector2;

namespace {

// A boat's hull colour (each boat of a level has its own) and half its length.
engine::Color HullColour(const engine::SceneObject& boat) {
    return boat.GetTransform()
        .GetChild(0)
        .Owner()
        .GetComponent<engine::PolygonRenderer>()
        ->fillColor;
}
float HalfLength(const engine::SceneObject& boat) {
    return boat.GetComponent<engine::BoxCollider>()->size.z / 2;
}

// The hull's pixels in a picture: how many, and their mean place in the boat's own ground frame
// (x across the boat, y along it; world units).
struct HullPixels {
    int count = 0;
    Vector2 centre;
};

HullPixels Measure(const render::Image& image, const engine::DrawView& view,
                   const engine::SceneObject& boat) {
    const auto place = engine::GroundPlacement::Of(boat.GetTransform());
    const Vector2 middle = view.Map(place.position);
    const float half = HalfLength(boat);
    const engine::Color hull = HullColour(boat);
    const float reach = (half + 0.4f) * view.PixelsPerUnit();
    // Screen pixels back to the ground: the inverse of the view's two axes.
    const float det = view.axisX.x * view.axisZ.y - view.axisZ.x * view.axisX.y;
    HullPixels h;
    for (float y = std::floor(middle.y - reach) + 0.5f; y < middle.y + reach; ++y)
        for (float x = std::floor(middle.x - reach) + 0.5f; x < middle.x + reach; ++x) {
            if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) continue;
            const Vector2 d = Vector2{x, y} - view.origin;
            const Vector2 ground{(d.x * view.axisZ.y - view.axisZ.x * d.y) / det,
                                 (view.axisX.x * d.y - d.x * view.axisX.y) / det};
            const Vector2 w = ground - place.position;
            const Vector2 local{w.x * place.cos + w.y * place.sin,
                                -w.x * place.sin + w.y * place.cos};
            // Only this boat's own patch of water, clear of its neighbours.
            if (std::fabs(local.x) > 0.65f || std::fabs(local.y) > half + 0.2f) continue;
            if (!image.AtScreen({x, y}).Near(hull, 12)) continue;
            ++h.count;
            h.centre = h.centre + local;
        }
    if (h.count) h.centre = h.centre * (1.0f / static_cast<float>(h.count));
    return h;
}

struct Level1Picture : ::testing::Test {
    TempDir dir;
    std::shared_ptr<engine::HeadlessPlatform> platform;
    std::optional<engine::HeadlessRun> run;
    render::Rasterizer rasterizer;

    // Starts the run with level 1 loaded (after anything that needs a run of its own, such as the
    // solver).
    void Start() {
        platform = apptest::DrawingPlatform(dir.path, {540, 1170});
        engine::RunSettings s;
        s.platform = platform;
        s.contentRoot = HARBOUR_CONTENT_DIR;
        run.emplace(s);
        engine::SceneManager::LoadScene("Level1");
        run->Step();
    }
    engine::SceneObject& Boat(const char* name) {
        engine::SceneObject* boat = engine::SceneObject::Find(name);
        if (!boat) throw std::runtime_error(std::string("no ") + name + " in Level1");
        return *boat;
    }
    HullPixels Frame(const engine::SceneObject& boat) {
        run->Step();
        const engine::DrawList& list = platform->LastFrame();
        return Measure(rasterizer.Draw(list), list.view, boat);
    }
};

}  // namespace

TEST_F(Level1Picture, AtRestTheHullSwellsWithTheBobAndLeansWithTheRoll) {
    Start();
    engine::SceneObject& boat = Boat("Boat A");
    const engine::SceneObject& hull = boat.GetTransform().GetChild(0).Owner();
    ASSERT_EQ(hull.Name(), "Hull");
    ASSERT_TRUE(boat.GetComponent<engine::Buoyancy>()->Bobbing());

    // One whole bob (2 s), and the roll's longer period (2.6 s) with it.
    HullPixels highest, lowest;
    float most = -1, least = 1, leftmost = 1, rightmost = -1;
    int smallest = 1 << 30, largest = 0;
    for (int frame = 0; frame < 160; ++frame) {
        const HullPixels h = Frame(boat);
        const float height = hull.GetTransform().LocalPosition().y;
        if (height > most) most = height, highest = h;
        if (height < least) least = height, lowest = h;
        smallest = std::min(smallest, h.count);
        largest = std::max(largest, h.count);
        leftmost = std::min(leftmost, h.centre.x);
        rightmost = std::max(rightmost, h.centre.x);
    }
    ASSERT_GT(lowest.count, 1500);  // the hull is in the picture where the boat is
    // Larger at the crest, smaller in the trough: (1.05 / 0.95)^2 of the area, less the cabin's.
    EXPECT_GT(highest.count, lowest.count * 1.12) << highest.count << " vs " << lowest.count;
    // In step with the height, up to the anti-aliasing of the edges: as the hull leans a fraction
    // of a pixel, an edge pixel on either long side may fall short of the hull's colour, which at
    // this scale (about 50 pixels a unit) moves the count by up to 6 percent.
    EXPECT_GE(highest.count, largest * 0.94);
    EXPECT_LE(lowest.count, smallest * 1.06);
    // The lean: the hull sways across the boat (0.04 units each way), not along it.
    EXPECT_GT(rightmost - leftmost, 0.05f) << leftmost << " to " << rightmost;
    EXPECT_LT(std::fabs(highest.centre.y - lowest.centre.y), 0.02f);

    // The edge of the stern at rest flips between hull and water as the hull breathes over it.
    const auto place = engine::GroundPlacement::Of(boat.GetTransform());
    bool hullThere = false, waterThere = false;
    for (int frame = 0; frame < 120; ++frame) {
        run->Step();
        const engine::DrawList& list = platform->LastFrame();
        const render::Image& image = rasterizer.Draw(list);
        // Half way along the stern's outline (0.05 inside the hull's end, 0.025 thick).
        const Vector2 edge = list.view.Map(place.Apply({0.2f, 0.04f - HalfLength(boat)}));
        const render::Rgba8 p = image.AtScreen(edge);
        if (p.Near(HullColour(boat), 12) || p.Near({0.12f, 0.12f, 0.14f, 1}, 12)) hullThere = true;
        if (p.b > p.r + 40) waterThere = true;  // the water and the shadow over it are blue
    }
    EXPECT_TRUE(hullThere);
    EXPECT_TRUE(waterThere);
}

TEST_F(Level1Picture, ASailingBoatHoldsItsSize) {
    // Boat B is the one that can leave first (it frees A).
    auto solver = harbour::MakeSolver();
    ASSERT_TRUE(solver);
    const auto swipes = solver->Solve("Level1");
    ASSERT_TRUE(swipes && !swipes->empty());
    Start();
    engine::SceneObject& boat = Boat("Boat B");
    const engine::Vector3 start = boat.GetTransform().Position();
    ASSERT_LT((swipes->front().from - start).Magnitude(), 0.5f);
    const int rest = Frame(boat).count;  // the bob has barely begun
    run->Step(12);  // bobbing for a while first, so it is switched off away from its rest pose
    const int end = harbour::ScheduleSwipes(*platform, {swipes->front()}, platform->Frame() + 1, 0);
    while (platform->Frame() < end + 1) run->Step();
    ASSERT_FALSE(boat.GetComponent<engine::Buoyancy>()->Bobbing());

    const int first = Frame(boat).count;
    int smallest = first, largest = first;
    for (int frame = 0; frame < 20; ++frame) {
        const HullPixels h = Frame(boat);
        smallest = std::min(smallest, h.count);
        largest = std::max(largest, h.count);
    }
    ASSERT_FALSE(boat.GetComponent<engine::Buoyancy>()->Bobbing());         // still under way
    EXPECT_GT((boat.GetTransform().Position() - start).Magnitude(), 1.0f);  // it did sail
    // Only the edges' anti-aliasing differs as it moves across the pixels, and it sails at the
    // size it has at rest.
    EXPECT_LT(largest - smallest, first / 25) << smallest << " to " << largest;
    EXPECT_LT(std::abs(first - rest), rest / 25) << first << " after the swipe, " << rest;
}
