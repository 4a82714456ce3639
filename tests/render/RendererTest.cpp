// Renderer components and the draw-list builder, on a real run: what a small scene's objects put
// into the list, where, in which order, and what the rasteriser then shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RenderTestSupport.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/RendererDrawList.h"
#include "engine/RendererShapes.h"
#include "engine/RendererText.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "render/Rasterizer.h"

using namespace rendertest;
using engine::DrawView;
using engine::EllipseRenderer;
using engine::HeadlessRun;
using engine::LineStripRenderer;
using engine::PolygonRenderer;
using engine::RoundRectRenderer;
using engine::SceneObject;
using engine::TextRenderer;
using engine::Vector3;

namespace {

// A tall portrait screen. The font sizes and box positions expected below are worked out from its
// 1920 rows and 1080 columns.
constexpr Vector2 kScreen{1080, 1920};
// World (x, z) lands at origin + x * axisX + z * axisZ, so (3, -4) is pixel (540 + 162, 960 - 216)
// = (702, 744).
const DrawView kView{{540, 960}, {54, 0}, {0, 54}};  // 20 units across the screen

// A boat's hull in its own (x, z): the bow at +z.
const std::vector<Vector2> kHull = {
    {-0.5f, -1}, {0.5f, -1}, {0.5f, 0.6f}, {0, 1.2f}, {-0.5f, 0.6f}};

// Each test gets its own engine run and its own list. The list lives as long as the test, so a
// second Build() fills the same object again, and a test that compares two frames has to copy the
// items first.
struct RendererTest : ::testing::Test {
    HeadlessRun run;
    DrawList list;

    int Build() { return engine::BuildDrawList(list, kView, kScreen); }

    // Makes an object with one renderer on it, placed before the renderer is added; yaw is in
    // degrees about the vertical axis. The fill reaches types derived from ShapeRenderer alone:
    // the constexpr branch is dropped for others, so a renderer with no fillColor still compiles.
    template <class R>
    R& Make(const char* name, Color fill = kRed, Vector3 position = {}, float yaw = 0) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({0, yaw, 0});
        R& r = o.AddComponent<R>();
        if constexpr (std::is_base_of_v<engine::ShapeRenderer, R>) r.fillColor = fill;
        return r;
    }
};

// Where the engine's own transform puts a point of the object's ground plane.
Vector2 Expected(const engine::Transform& t, Vector2 local) {
    // A shape's 2D y is the object's z. The height of the result is dropped, so an object at y = 5
    // is expected at the same place as one at y = 0.
    Vector3 w = t.TransformPoint({local.x, 0, local.y});
    return {w.x, w.z};
}

// The tolerance allows for float rounding in the turned and scaled cases. Both points are printed
// whole, since one coordinate rarely explains a miss.
void ExpectNear(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << got << " want " << want;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << got << " want " << want;
}

// A renderer of the game's own that puts an item on another layer than its own (a shadow
// under its shape).
class ShadowedDot : public engine::Renderer {
  public:
    // The dot is filled in completely before Next() is called again, so nothing here relies on the
    // first reference staying good after the sink has grown.
    void Emit(const engine::DrawContext&, engine::DrawSink& sink) const override {
        DrawItem& dot = sink.Next();
        dot.shape = DrawShape::Ellipse;
        dot.layer = layer;
        dot.fill = kRed;
        DrawItem& shadow = sink.Next();
        shadow.shape = DrawShape::Ellipse;
        // Five layers below the renderer's own, although it is emitted second. A list that sorted
        // whole renderers and left their items together would draw it in the wrong place.
        shadow.layer = layer - 5;
        shadow.fill = kBlack;
    }
};

}  // namespace

TEST_F(RendererTest, ShapesFollowTheirObjectsPositionYawAndScale) {
    // Position, yaw and scale are local to the parent, which itself stays at the world's origin
    // with only a yaw and a scale.
    struct Case {
        const char* name;
        Vector3 position;
        float yaw;
        Vector3 scale;
        float parentYaw;
        Vector3 parentScale;
    };
    // In the last case the parent doubles (1, 2) to (2, 4) and its 90 degree yaw takes (x, z) to
    // (z, -x), so the boat stands at (4, -2). The parent's scale is the same on every axis, which
    // keeps a turned child free of shear and lets LossyScale() give exact sizes.
    const Case cases[] = {
        {"at rest", {0, 0, 0}, 0, {1, 1, 1}, 0, {1, 1, 1}},
        {"moved", {3, 5, -2}, 0, {1, 1, 1}, 0, {1, 1, 1}},
        {"turned right", {1, 0, 1}, 90, {1, 1, 1}, 0, {1, 1, 1}},
        {"turned and stretched", {-2, 0, 4}, 30, {2, 1, 0.5f}, 0, {1, 1, 1}},
        {"under a turned, scaled parent", {1, 0, 2}, 45, {1, 1, 1}, 90, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = SceneObject::Create("Parent");
        parent.GetTransform().SetEulerAngles({0, c.parentYaw, 0});
        parent.GetTransform().SetLocalScale(c.parentScale);
        SceneObject& o = SceneObject::Create("Boat");
        o.GetTransform().SetParent(&parent.GetTransform(), false);
        // The local values are set after parenting, so they hold relative to the parent whatever
        // attaching did to them.
        o.GetTransform().SetLocalPosition(c.position);
        o.GetTransform().SetLocalEulerAngles({0, c.yaw, 0});
        o.GetTransform().SetLocalScale(c.scale);
        auto& hull = o.AddComponent<PolygonRenderer>();
        hull.points = kHull;
        auto& deck = o.AddComponent<RoundRectRenderer>();
        deck.offset = {0, -0.5f};
        deck.size = {0.6f, 0.8f};
        deck.rotation = 10;
        auto& lamp = o.AddComponent<EllipseRenderer>();
        lamp.offset = {0.2f, 0.4f};
        lamp.size = {0.3f, 0.2f};

        // The three renderers share the default layer and order, so their items come in the order
        // they were added. The indices 0, 1 and 2 below rest on that.
        ASSERT_EQ(Build(), 3);
        ASSERT_EQ(list.items.size(), 3u);
        const engine::Transform& t = o.GetTransform();
        const DrawItem& poly = list.items[0];
        EXPECT_EQ(poly.shape, DrawShape::Polygon);
        EXPECT_EQ(poly.space, DrawSpace::World);
        ASSERT_EQ(poly.points.size(), kHull.size());
        // A polygon's points arrive already placed in the world, whereas the rectangle and ellipse
        // below carry a centre, a size and a rotation.
        for (std::size_t i = 0; i < kHull.size(); ++i)
            ExpectNear(poly.points[i], Expected(t, kHull[i]));

        // Both yaws turn about the same vertical axis, so they simply add up. An item's rotation
        // runs the other way from yaw: in the last case 10 - (45 + 90) = -125 degrees.
        float worldYaw = c.yaw + c.parentYaw;
        Vector3 s = t.LossyScale();
        const DrawItem& rect = list.items[1];
        ExpectNear(rect.center, Expected(t, deck.offset));
        // Both angles are normalised first, because -125 and 235 are the same direction and should
        // compare equal.
        EXPECT_NEAR(engine::NormalizeAngle(rect.rotation), engine::NormalizeAngle(10 - worldYaw),
                    1e-3f);
        // Width follows the x scale and height the z scale. For the stretched case (2, 1, 0.5) the
        // deck becomes 1.2 by 0.4.
        ExpectNear(rect.size, {0.6f * s.x, 0.8f * s.z});
        const DrawItem& ellipse = list.items[2];
        ExpectNear(ellipse.center, Expected(t, lamp.offset));
        ExpectNear(ellipse.size, {0.3f * s.x, 0.2f * s.z});
        // Destroying the parent takes the boat with it. Without this the next case would find this
        // case's three renderers in the list as well as its own.
        SceneObject::Destroy(parent);
        run.Step();
    }
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsThatAreNotGoingDraw) {
    // Every object has a different fill, so the colour of an item tells which renderer made it.
    Make<RoundRectRenderer>("Drawn", kRed);
    Make<RoundRectRenderer>("Disabled", kGreen).SetEnabled(false);
    Make<RoundRectRenderer>("Inactive", kYellow).Owner().SetActive(false);
    SceneObject& hidden = SceneObject::Create("Hidden parent");
    auto& child = Make<RoundRectRenderer>("Child of hidden", kBlack);
    // The child stays active itself and is hidden through its parent alone.
    child.GetTransform().SetParent(&hidden.GetTransform());
    hidden.SetActive(false);
    SceneObject::Destroy(Make<RoundRectRenderer>("Destroyed", kWhite).Owner());
    auto& removed = Make<EllipseRenderer>("Renderer removed", kWhite);
    // This destroys the component and leaves its object in place, unlike the line before, which
    // destroys a whole object.
    SceneObject::Destroy(removed);

    // No step has run yet, so the destroyed object and renderer are still waiting to go. They must
    // be left out of the list already.
    EXPECT_EQ(Build(), 1);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].fill, kRed);

    run.Step();  // the destroyed ones go; the hidden ones come back when shown
    hidden.SetActive(true);
    // The disabled and the inactive renderer are still off, so the two items are "Drawn" and the
    // child, in creation order.
    EXPECT_EQ(Build(), 2);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[1].fill, kBlack);
}

TEST_F(RendererTest, ItemsComeSortedByLayerAndOrderWithTiesInCreationOrder) {
    struct Spec {
        const char* name;
        int layer, order;
    };
    // The names spell the expected order. Layer counts before order: "first" leads with order 9
    // because its layer is -1, and "a" (layer 0, order 5) precedes "b" (layer 1, order -3). The
    // pairs c, d and e, f tie on both and must keep creation order.
    const Spec made[] = {{"c", 2, 0}, {"a", 0, 5},      {"d", 2, 0}, {"b", 1, -3},
                         {"e", 2, 1}, {"first", -1, 9}, {"f", 2, 1}};
    const int count = static_cast<int>(std::size(made));
    for (int i = 0; i < count; ++i) {
        // Each renderer's fill names it: red is its index in tenths.
        auto& r = Make<EllipseRenderer>(made[i].name, {i / 10.0f, 0, 0, 1});
        r.layer = made[i].layer;
        r.order = made[i].order;
    }
    Build();
    std::vector<std::string> seen;
    for (const auto& item : list.items)
        seen.push_back(made[static_cast<int>(std::lround(item.fill.r * 10))].name);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "a", "b", "c", "d", "e", "f"}));
    // The same scene gives the same list frame after frame.
    auto before = list.items;
    run.Step();
    Build();
    ASSERT_EQ(list.items.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(list.items[i].fill, before[i].fill);
}

TEST_F(RendererTest, ItemsOnOtherLayersThanTheirRenderersAreSortedToo) {
    // The green ellipse sits between the two items of one renderer: 6 - 5 = 1, then 3, then 6.
    // Ordering by the renderers' layers alone would put green first.
    Make<EllipseRenderer>("Between", kGreen).layer = 3;
    SceneObject::Create("Dot").AddComponent<ShadowedDot>().layer = 6;
    Build();
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].fill, kBlack);  // layer 1
    EXPECT_EQ(list.items[1].fill, kGreen);  // layer 3
    EXPECT_EQ(list.items[2].fill, kRed);    // layer 6
}

TEST_F(RendererTest, ARunStartsWithNoRenderersOfTheLastOne) {
    // The first build proves that the renderer was registered, so the zero after the restart means
    // something.
    Make<EllipseRenderer>("Left over");
    EXPECT_EQ(Build(), 1);
    engine::Engine::Stop();
    engine::RunSettings next;
    // The new run takes over the storage folder of the fixture's run.
    next.storageFolder = run.Storage();
    engine::Engine::Start(next);
    EXPECT_EQ(Build(), 0);
    // The list still held an item from the first run, so building with no renderers has to empty
    // it.
    EXPECT_TRUE(list.items.empty());
}

TEST_F(RendererTest, LineStripsRunThroughTheirPointsInTheObjectsOrTheWorldsSpace) {
    // The kRed given to Make() must not show up: a strip is drawn with its own colour as a stroke,
    // and its fill stays fully transparent.
    auto& local = Make<LineStripRenderer>("Course", kRed, {2, 0, 3}, 90);
    local.points = {{0, 0}, {0, 2}, {1, 3}};
    local.color = kYellow;
    local.width = 0.25f;
    local.GetTransform().SetLocalScale({2, 2, 2});
    // Same position and yaw as the first strip, so if the placement were applied by mistake the
    // points would visibly differ.
    auto& world = Make<LineStripRenderer>("Exit course", kRed, {2, 0, 3}, 90);
    world.points = {{0, 0}, {0, 2}};
    world.worldSpace = true;
    world.width = 0.25f;
    Build();
    ASSERT_EQ(list.items.size(), 2u);
    const DrawItem& a = list.items[0];
    EXPECT_EQ(a.shape, DrawShape::Polyline);
    EXPECT_EQ(a.stroke, kYellow);
    EXPECT_EQ(a.fill.a, 0);
    // The width scales with the object: 0.25 * 2 = 0.5. The strip in world space below keeps its
    // 0.25.
    EXPECT_NEAR(a.lineWidth, 0.5f, 1e-5f);
    ASSERT_EQ(a.points.size(), 3u);
    // The last point (1, 3) doubles to (2, 6), turns to (6, -2) and moves by (2, 3) to (8, 1).
    for (std::size_t i = 0; i < 3; ++i)
        ExpectNear(a.points[i], Expected(local.GetTransform(), local.points[i]));
    const DrawItem& b = list.items[1];
    EXPECT_EQ(b.points, world.points);  // the object's placement does not apply
    EXPECT_NEAR(b.lineWidth, 0.25f, 1e-6f);
}

TEST_F(RendererTest, ColoursShapesAndSizesComeFromContent) {
    // Fields left out of the JSON keep the defaults of the component, such as layer 0 for the
    // rectangle and the strip. The label's words, colour and alignment are fields of Text, while
    // its box, weight and layer are fields of TextRenderer on the same object.
    engine::Prefab prefab("Prefabs/Test/Boat", engine::Json::parse(R"({ "objects": [
        { "id": 1, "name": "Boat", "position": [1, 0, 2], "rotation": [0, 90, 0], "components": [
          { "type": "PolygonRenderer", "fields": { "layer": 3, "order": 2,
              "fillColor": { "r": 0.9, "g": 0.2, "b": 0.1, "a": 1 },
              "outlineColor": { "r": 0, "g": 0, "b": 0, "a": 1 }, "outlineWidth": 0.05,
              "points": [[-0.5, -1], [0.5, -1], [0, 1]] } },
          { "type": "RoundRectRenderer", "fields": { "size": [2, 1], "cornerRadius": 0.25,
              "offset": [0, 0.5], "rotation": 15 } },
          { "type": "EllipseRenderer", "fields": { "size": [0.4, 0.2], "layer": 4 } },
          { "type": "LineStripRenderer", "fields": { "points": [[0, 0], [3, 0]], "width": 0.3,
              "color": { "r": 1, "g": 1, "b": 1, "a": 0.5 }, "worldSpace": true } },
          { "type": "Text", "fields": { "text": "Level 3", "fontSize": 48,
              "color": { "r": 1, "g": 1, "b": 0, "a": 1 }, "alignment": "UpperLeft" } },
          { "type": "TextRenderer", "fields": { "boxCenter": [0.5, 0.9], "boxSize": [0.8, 0.1],
              "referenceHeight": 960, "bold": true, "layer": 10 } } ] } ] })"));
    SceneObject& boat = prefab.Instantiate();
    auto* poly = boat.GetComponent<PolygonRenderer>();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->layer, 3);
    EXPECT_EQ(poly->fillColor, (Color{0.9f, 0.2f, 0.1f, 1}));
    ASSERT_EQ(poly->points.size(), 3u);
    auto* rect = boat.GetComponent<RoundRectRenderer>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->size, (Vector2{2, 1}));
    EXPECT_EQ(rect->cornerRadius, 0.25f);
    EXPECT_EQ(rect->rotation, 15);
    auto* text = boat.GetComponent<TextRenderer>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->bold);

    Build();
    // Six components give five items: Text puts nothing into the list itself and is drawn through
    // the TextRenderer.
    ASSERT_EQ(list.items.size(), 5u);
    // Sorted: rect and strip (layer 0, in creation order), polygon (3), ellipse (4), text (10).
    EXPECT_EQ(list.items[0].shape, DrawShape::RoundRect);
    EXPECT_NEAR(list.items[0].radius, 0.25f, 1e-6f);
    EXPECT_EQ(list.items[1].shape, DrawShape::Polyline);
    EXPECT_EQ(list.items[1].stroke, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(list.items[2].shape, DrawShape::Polygon);
    EXPECT_EQ(list.items[2].stroke, kBlack);
    EXPECT_NEAR(list.items[2].lineWidth, 0.05f, 1e-6f);
    // The bow (0, 1) of a boat turned 90 degrees points along world +x.
    ExpectNear(list.items[2].points[2], {2, 2});
    EXPECT_EQ(list.items[3].shape, DrawShape::Ellipse);
    const DrawItem& label = list.items[4];
    EXPECT_EQ(label.shape, DrawShape::Text);
    EXPECT_EQ(label.space, DrawSpace::Screen);
    EXPECT_EQ(label.text, "Level 3");
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.align, engine::TextAlign::UpperLeft);
    EXPECT_EQ(label.fill, (Color{1, 1, 0, 1}));
    // The size grows with the screen's height over the reference height: 48 * 1920 / 960 = 96
    // pixels.
    EXPECT_FLOAT_EQ(label.fontSize, 48 * 1920 / 960.0f);
}

TEST_F(RendererTest, ALabelBecomesAScreenRunInItsViewportBox) {
    struct Case {
        const char* name;
        Vector2 screen;
        Vector2 center, size;
        float fontSize;
    };
    // The box is a fraction of the screen: centre (0.5 * 1080, 0.9 * 1920) = (540, 1728), size
    // (0.8 * 1080, 0.1 * 1920) = (864, 192). The font follows the height alone, so the landscape
    // screen gives 36 * 1080 / 1920 = 20.25 although it is wider.
    const Case cases[] = {
        {"reference screen", {1080, 1920}, {540, 1728}, {864, 192}, 36},
        {"half the height", {540, 960}, {270, 864}, {432, 96}, 18},
        {"landscape", {1920, 1080}, {960, 972}, {1536, 108}, 20.25f},
    };
    SceneObject& o = SceneObject::Create("Title");
    auto& label = o.AddComponent<engine::Text>();
    label.SetText("Level 3");
    label.color = kYellow;
    label.alignment = engine::TextAnchor::LowerRight;
    auto& r = o.AddComponent<TextRenderer>();
    r.boxCenter = {0.5f, 0.9f};
    r.boxSize = {0.8f, 0.1f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Build() is tied to kScreen, so the builder is called directly here. The view stays the
        // same, as a label's box depends on the screen and not on the world.
        engine::BuildDrawList(list, kView, c.screen);
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& item = list.items[0];
        ExpectNear(item.center, c.center);
        ExpectNear(item.size, c.size);
        EXPECT_FLOAT_EQ(item.fontSize, c.fontSize);
        EXPECT_EQ(item.fill, kYellow);
        EXPECT_EQ(item.align, engine::TextAlign::LowerRight);
    }
    // No run for an empty, a disabled or a missing label.
    label.SetText("");
    // The comma operator finishes Build() before the size is read, so the check sees the new list.
    EXPECT_EQ((Build(), list.items.size()), 0u);
    label.SetText("Level 3");
    label.SetEnabled(false);
    EXPECT_EQ((Build(), list.items.size()), 0u);
    label.SetEnabled(true);
    SceneObject::Create("Bare").AddComponent<TextRenderer>();
    // The one item is the title's label, enabled again; the bare TextRenderer has no Text beside
    // it and adds none.
    EXPECT_EQ((Build(), list.items.size()), 1u);
}

TEST_F(RendererTest, AFrameReusesTheLastFramesItemsWithoutKeepingTheirContents) {
    auto& hull = Make<PolygonRenderer>("Hull");
    hull.points = kHull;
    auto& course = Make<LineStripRenderer>("Course");
    // Four points in the second item. Once the strip is switched off, the label moves up into that
    // position, where these points could linger.
    course.points = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    SceneObject& title = SceneObject::Create("Title");
    title.AddComponent<engine::Text>().SetText("Level 12");
    title.AddComponent<TextRenderer>();
    Build();
    ASSERT_EQ(list.items.size(), 3u);

    hull.points = {{0, 0}, {1, 0}, {0, 1}};
    course.SetEnabled(false);
    title.GetComponent<engine::Text>()->SetText("Go");
    Build();
    ASSERT_EQ(list.items.size(), 2u);
    // Down from the hull's five points: the old ones must not trail behind the new three.
    EXPECT_EQ(list.items[0].points.size(), 3u);
    EXPECT_EQ(list.items[1].text, "Go");
    // Index 1 was the strip in the last frame, so its points, and its shape below, have to be
    // gone.
    EXPECT_TRUE(list.items[1].points.empty());
    EXPECT_EQ(list.items[1].shape, DrawShape::Text);
}

TEST_F(RendererTest, TheRasteriserShowsTheSceneWhereItsObjectsAre) {
    // The water covers x from -9 to 9 in a view 20 units wide, which leaves a strip of 54 pixels
    // at either side in the clear colour. Its low layer keeps it behind the block and the boat.
    auto& water = Make<RoundRectRenderer>("Water", kWater);
    water.size = {18, 30};
    water.layer = -10;
    Make<RoundRectRenderer>("Block", kGreen, {-5, 0, 6}).size = {2, 2};
    auto& boat = Make<PolygonRenderer>("Boat", kRed, {3, 0, -4}, 90);
    boat.points = kHull;
    boat.layer = 1;
    list.clear = kBlack;
    Build();
    render::Rasterizer r;
    // Draw() returns a reference, so every look at this picture is taken before the same
    // rasteriser draws the next one.
    const render::Image& image = r.Draw(list);
    Keep(image, "scene");
    // Reads the pixel under a world point through the same view the list was built with.
    auto colourAt = [&](Vector2 world) { return image.AtScreen(kView.Map(world)); };
    EXPECT_TRUE(colourAt({3, -4}).Near(kRed));
    EXPECT_TRUE(colourAt({-5, 6}).Near(kGreen));
    EXPECT_TRUE(colourAt({0, 0}).Near(kWater));
    EXPECT_TRUE(image.AtScreen({5, 5}).Near(kBlack));  // outside the water: the clear colour
    // Turned 90 degrees, the boat lies along x with its bow at +x: its length is across.
    EXPECT_TRUE(colourAt({3 + 1.0f, -4}).Near(kRed));
    // One unit to the side is outside the hull, which is only 0.5 wide on either side of its
    // middle line.
    EXPECT_TRUE(colourAt({3, -4 + 1.0f}).Near(kWater));
    // The bow reaches 1.2 and the stern 1. At 1.15 behind the centre there is water, but a boat
    // turned the wrong way would show the red of its bow here.
    EXPECT_TRUE(colourAt({3 - 1.15f, -4}).Near(kWater));  // the stern ends at -1

    // Sailing: the boat's pixels move with it.
    boat.GetTransform().SetPosition({-3, 0, -4});
    Build();
    const render::Image& moved = r.Draw(list);
    EXPECT_TRUE(moved.AtScreen(kView.Map({-3, -4})).Near(kRed));
    // The old place must be water again, with nothing of the first picture left behind.
    EXPECT_TRUE(moved.AtScreen(kView.Map({3, -4})).Near(kWater));
}

namespace {

// What the renderers would put into the list if every one of them emitted afresh: each active
// one's items in creation order, then sorted by (layer, order), ties in that order.
std::vector<DrawItem> EmittedAfresh(Vector2 screen) {
    // Asks the renderers directly, past anything BuildDrawList keeps between frames, so the result
    // can serve as the measure for it.
    std::vector<DrawItem> items;
    const engine::DrawContext context{kView, screen};
    for (engine::Renderer* r : engine::Renderer::All()) {
        if (!r->IsActiveAndEnabled()) continue;
        // Every renderer gets an empty vector and a sink of its own, and the items are read after
        // Finish(). Nothing can carry over from another renderer or an earlier frame.
        std::vector<DrawItem> own;
        engine::DrawSink sink(own);
        r->Emit(context, sink);
        sink.Finish();
        items.insert(items.end(), own.begin(), own.end());
    }
    // The sort must be stable: ties keep the order of insertion, which is creation order, and
    // std::sort would not promise that.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    return items;
}

}  // namespace

// Renderers keep their items from frame to frame; after any change to what they are made from
// (the object's placement or its parent's, a setting, the label, the screen, a key, a renderer
// switched off or gone) the list is exactly what emitting everything afresh gives.
TEST_F(RendererTest, KeptItemsAreWhatEmittingAfreshGivesAfterEveryKindOfChange) {
    SceneObject& boat = SceneObject::Create("Boat");
    SceneObject& hullObject = SceneObject::Create("Hull");
    // Hull and deck sit on a child object, so moving or turning the boat changes their items
    // without touching their own transform.
    hullObject.GetTransform().SetParent(&boat.GetTransform(), false);
    auto& shadow = boat.AddComponent<EllipseRenderer>();
    auto& hull = hullObject.AddComponent<PolygonRenderer>();
    hull.points = kHull;
    hull.outlineColor = kBlack;
    hull.outlineWidth = 0.05f;
    hull.layer = 1;
    auto& deck = hullObject.AddComponent<RoundRectRenderer>();
    deck.offset = {0, -0.3f};
    deck.rotation = 15;
    deck.layer = 1;
    deck.order = 1;
    auto& course = Make<LineStripRenderer>("Course", kRed, {2, 0, 3});
    course.points = {{0, 0}, {0, 2}, {1, 3}};
    SceneObject& labelObject = SceneObject::Create("Label");
    auto& label = labelObject.AddComponent<engine::Text>();
    label.SetText("Level 1");
    auto& text = labelObject.AddComponent<TextRenderer>();
    text.layer = 20;
    // A variable and not the constant, because one of the changes below replaces it and the loop
    // reads it for every build.
    Vector2 screen = kScreen;

    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // The changes add up: each starts from the state the last one left, so their order matters.
    // "nothing" comes first to make the starting list. The lambdas hold references to the locals
    // above, and shadow is destroyed near the end, so an entry that uses it must stand before that
    // one.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the boat moves",
         [&] {
             boat.GetTransform().SetPosition({1, 0, -2});
         }},
        {"the boat turns",
         [&] {
             boat.GetTransform().SetEulerAngles({0, 90, 0});
         }},
        {"the hull grows",
         [&] {
             hullObject.GetTransform().SetLocalScale({1.2f, 1, 1.1f});
         }},
        {"a fill colour", [&] { hull.fillColor = kGreen; }},
        {"an outline width", [&] { hull.outlineWidth = 0.1f; }},
        {"a polygon's points",
         [&] {
             // Replaces the bow in place. The number of points stays five, so noticing a change by
             // count alone would miss it.
             hull.points[3] = {0, 1.4f};
         }},
        {"a rectangle's size and corners",
         [&] {
             deck.size = {0.5f, 0.9f};
             deck.cornerRadius = 0.1f;
         }},
        {"a shape's offset and rotation",
         [&] {
             deck.offset = {0.1f, 0.2f};
             deck.rotation = -30;
         }},
        {"an ellipse's size",
         [&] {
             shadow.size = {1.1f, 2.2f};
         }},
        {"a strip's points and width",
         [&] {
             // Here the number of points changes too, from three to four.
             course.points.push_back({2, 4});
             course.width = 0.3f;
         }},
        {"a strip in world space", [&] { course.worldSpace = true; }},
        {"the label's text", [&] { label.SetText("Level 2"); }},
        {"the label's colour and size",
         [&] {
             label.color = kGreen;
             label.fontSize = 50;
         }},
        {"the screen",
         [&] {
             screen = {720, 1280};
         }},
        {"a renderer moves to another layer", [&] { shadow.layer = 5; }},
        {"a renderer is switched off", [&] { deck.SetEnabled(false); }},
        {"its object goes inactive and back",
         [&] {
             // The deck is switched on again first, so that the inactive object is the one thing
             // hiding it and the hull.
             deck.SetEnabled(true);
             hullObject.SetActive(false);
         }},
        {"back on", [&] { hullObject.SetActive(true); }},
        {"a renderer is destroyed",
         [&] {
             SceneObject::Destroy(shadow);
             // The step lets the destruction complete, so this build runs with the renderer really
             // gone.
             run.Step();
         }},
        {"a renderer is added", [&] { boat.AddComponent<EllipseRenderer>().layer = -1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        // The list is built before the fresh emission, so it is judged on what the builder did by
        // itself.
        const int drew = engine::BuildDrawList(list, kView, screen);
        const std::vector<DrawItem> fresh = EmittedAfresh(screen);
        EXPECT_EQ(list.items, fresh);
        // Guards against an empty list matching an empty expectation.
        EXPECT_GT(drew, 0);
    }
}
