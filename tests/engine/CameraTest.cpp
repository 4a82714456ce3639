// The orthographic camera over the harbour: which camera is the main one, the aspect from the
// platform's screen, and the conversions between screen, viewport and world, and the draw view.
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tolerance) << a << " vs " << b;
}

struct CameraFixture : ::testing::Test {
    HeadlessRun run;  // a 1080 x 1920 screen
    // Seen from above: 10 units over the ground, looking straight down, 10 units of it on screen
    // from bottom to top.
    Camera& camera = Make("Main Camera", {0, 10, 0}, {90, 0, 0}, 5, "MainCamera");

    static Camera& Make(const std::string& name, Vector3 position, Vector3 euler, float size,
                        const std::string& tag = "Untagged") {
        SceneObject& o = SceneObject::Create(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        auto& c = o.AddComponent<Camera>();
        c.orthographicSize = size;
        return c;
    }
};

}  // namespace

TEST_F(CameraFixture, TheMainCameraIsTheFirstEnabledOneTaggedSoElseTheFirstEnabledOne) {
    Camera& older = Make("older", {0, 5, 0}, {90, 0, 0}, 3);
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &older);
    Camera& tagged = Make("tagged", {0, 5, 0}, {90, 0, 0}, 3, "MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.Owner().SetActive(false);
    older.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraFixture, TheAspectFollowsTheScreenThroughAResize) {
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
    run.Platform().PushEvent(PlatformEvent::Resized({2000, 1000}, 1));
    run.Step();
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    // The visible width follows: the right edge of the screen is size * aspect to the side.
    ExpectNear(camera.ViewportToWorldPoint({1, 0.5f, 10}), {10, 0, 0});
}

TEST_F(CameraFixture, ScreenViewportAndWorldPointsConvertBothWays) {
    struct Case {
        const char* name;
        Vector3 screen;  // pixels; z is the distance in front
        Vector3 viewport;
        Vector3 world;
    };
    const float halfWidth = 5 * 1080.0f / 1920.0f;
    const Case cases[] = {
        {"centre, on the ground", {540, 960, 10}, {0.5f, 0.5f, 10}, {0, 0, 0}},
        {"bottom left", {0, 0, 10}, {0, 0, 10}, {-halfWidth, 0, -5}},
        {"top right", {1080, 1920, 10}, {1, 1, 10}, {halfWidth, 0, 5}},
        {"a quarter up, at the right edge, 2 under the camera",
         {1080, 480, 2},
         {1, 0.25f, 2},
         {halfWidth, 8, -2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(camera.ScreenToViewportPoint(c.screen), c.viewport, 1e-5f);
        ExpectNear(camera.ViewportToScreenPoint(c.viewport), c.screen);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, 1e-5f);
    }
}

TEST_F(CameraFixture, ARayFromTheScreenGoesStraightDownFromTheNearPlane) {
    Ray ray = camera.ScreenPointToRay({1080, 1920, 0});
    ExpectNear(ray.origin, {5 * 1080.0f / 1920.0f, 10 - camera.nearClipPlane, 5});
    ExpectNear(ray.direction, {0, -1, 0}, 1e-6f);
    Ray centre = camera.ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(centre.GetPoint(10 - camera.nearClipPlane), {0, 0, 0});
}

TEST_F(CameraFixture, ATurnedCameraTurnsTheViewAndItsConversionsAgree) {
    // Turned 90 degrees about the vertical: world +X is now at the top of the screen.
    camera.GetTransform().SetEulerAngles({90, 90, 0});
    camera.GetTransform().SetPosition({3, 10, -2});
    ExpectNear(camera.WorldToViewportPoint({3, 0, -2}), {0.5f, 0.5f, 10});
    ExpectNear(camera.WorldToViewportPoint({8, 0, -2}), {0.5f, 1, 10});  // 5 up = the top edge
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{7, 1, 4}, Vector3{-3, -2, 11}}) {
        SCOPED_TRACE(p.ToString());
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(p)), p);
    }
}

TEST_F(CameraFixture, TheDrawViewMapsGroundPointsWhereTheCameraShowsThem) {
    for (Vector3 euler : {Vector3{90, 0, 0}, Vector3{90, 30, 0}, Vector3{90, 270, 0}}) {
        SCOPED_TRACE(euler.ToString());
        camera.GetTransform().SetEulerAngles(euler);
        camera.GetTransform().SetPosition({2, 10, 1});
        DrawView view = camera.GetDrawView();
        EXPECT_NEAR(view.PixelsPerUnit(), 1920.0f / 10, 1e-3);
        EXPECT_NEAR(view.axisZ.Magnitude(), view.PixelsPerUnit(), 1e-3);
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{4, 0, -3}, Vector3{-6, 0, 7}}) {
            Vector3 s = camera.WorldToScreenPoint(p);
            Vector2 m = view.Map({p.x, p.z});
            EXPECT_NEAR(m.x, s.x, 1e-2) << p;
            EXPECT_NEAR(m.y, s.y, 1e-2) << p;
        }
    }
    // For another screen size: the same ground is spread over that screen's pixels.
    camera.GetTransform().SetEulerAngles({90, 0, 0});
    camera.GetTransform().SetPosition({0, 10, 0});
    DrawView small = camera.GetDrawView({540, 960});
    EXPECT_NEAR(small.PixelsPerUnit(), 96, 1e-3);
    Vector2 centre = small.Map({0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    Vector2 up = small.Map({0, 5});  // world +Z is up on the screen
    EXPECT_NEAR(up.y, 960, 1e-3);
}

TEST_F(CameraFixture, TheScreenPointOfABoatCastsBackOntoThatBoat) {
    camera.GetTransform().SetEulerAngles({90, 30, 0});
    SceneObject& boat = SceneObject::Create("boat");
    boat.GetTransform().SetPosition({1.5f, 0, 2});
    auto& hull = boat.AddComponent<BoxCollider>();
    hull.size = {0.6f, 1, 2};
    SceneObject& water = SceneObject::Create("water");
    water.GetTransform().SetPosition({0, -1, 0});
    water.AddComponent<BoxCollider>().size = {40, 1, 40};

    Vector3 onScreen = camera.WorldToScreenPoint(boat.GetTransform().Position());
    auto hit = Physics::Raycast(camera.ScreenPointToRay(onScreen));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), &hull);
    // One unit beside the boat (0.3 past its side) is water.
    Vector3 beside = camera.WorldToScreenPoint({2.5f, 0, 2});
    EXPECT_EQ(Physics::Raycast(camera.ScreenPointToRay(beside))->collider.Get(),
              water.GetComponent<BoxCollider>());
}
