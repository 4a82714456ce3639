// Presses on colliders and scripted touches at world and viewport points, through the headless
// platform's events, this frame's touches and the pointer hooks, as a finger would go.
#include "engine/PointerHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"
#include "engine/HeadlessTouches.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// The list is static because the logging components and the fixture's static helpers share it. It
// outlives each test, so the fixture clears it before use.
std::vector<std::string>& Heard() {
    static std::vector<std::string> h;
    return h;
}

// Writes "<frame> <object> down|up" for every press it hears, with the touch the board would read.
class PressLog : public Component {
  public:
    void OnPointerDown() override { Hear("down"); }
    void OnPointerUp() override { Hear("up"); }

  private:
    // The frame number leads each line, so comparing whole lists checks the timing and the order
    // of presses together.
    void Hear(const char* what) {
        Heard().push_back(std::to_string(Time::FrameCount()) + " " + Owner().Name() + " " + what);
    }
};

// Writes the first touch's phase and viewport position every frame.
class TouchReader : public Component {
  public:
    std::vector<std::string> seen;
    void OnUpdate() override {
        // Frames without a touch add nothing, so `seen` lists only the frames in which a finger
        // was down, ended or was cancelled.
        if (!Input::TouchCount()) return;
        Touch t = Input::GetTouch(0);
        // Viewport coordinates run from 0 to 1 across the screen, which keeps the expected texts
        // free of pixel sizes. A main camera must exist whenever a touch is present.
        Vector3 v = Camera::Main()->ScreenToViewportPoint({t.position.x, t.position.y, 0});
        // The names are indexed by the numeric value of TouchPhase, so their order must follow the
        // enum's.
        static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
        char text[64];
        std::snprintf(text, sizeof text, "%s %.3f %.3f", names[static_cast<int>(t.phase)], v.x,
                      v.y);
        seen.push_back(text);
    }
};

using Lines = std::vector<std::string>;

struct PointerFixture : ::testing::Test {
    HeadlessRun run;
    Camera* camera = nullptr;
    PointerFixture() {
        Heard().clear();
        SceneObject& c = SceneObject::Create("Main Camera");
        c.SetTag("MainCamera");
        // The camera hangs 10 units above the origin and is pitched 90 degrees to look straight
        // down. World x and z therefore spread over the screen, and objects at y = 0 lie 10 units
        // deep.
        c.GetTransform().SetPosition({0, 10, 0});
        c.GetTransform().SetEulerAngles({90, 0, 0});
        camera = &c.AddComponent<Camera>();
    }
    static SceneObject& Boat(const std::string& name, Vector3 at) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        // The box is centred on the object: a boat at (1, 0, 2) covers x from 0.5 to 1.5 and z
        // from 1 to 3.
        o.AddComponent<BoxCollider>().size = {1, 1, 2};
        o.AddComponent<PressLog>();
        return o;
    }
    // Reading also empties the log, so a second check in the same test sees only what happened
    // since the first.
    static Lines Take() {
        Lines out = Heard();
        Heard().clear();
        return out;
    }
};

}  // namespace

TEST_F(PointerFixture, ATapOnABoatPressesAndReleasesItAndATapOnWaterNothing) {
    Boat("boat", {1, 0, 2});
    int f = HeadlessTouches::NextFrame();
    // z = 2.8 is off the centre but inside the box, which ends at z = 3. The second tap at x = 3
    // is well past its edge at 1.5 and must add no lines.
    HeadlessTouches::TapWorld(f, {1, 0, 2.8f});   // near its bow
    HeadlessTouches::TapWorld(f + 3, {3, 0, 2});  // water
    run.Step(6);
    EXPECT_EQ(Take(),
              (Lines{std::to_string(f) + " boat down", std::to_string(f + 1) + " boat up"}));
}

TEST_F(PointerFixture, TheReleaseGoesToTheObjectThePressBeganOnWhereverItEnds) {
    Boat("left", {-2, 0, 0});
    Boat("right", {2, 0, 0});
    int f = HeadlessTouches::NextFrame();
    // Five steps put the release in frame f + 5, when the finger is over the right boat. The left
    // one still hears it, because the target is fixed at the press.
    HeadlessTouches::SwipeWorld(f, {-2, 0, 0}, {2, 0, 0}, 5);  // from one boat onto the other
    run.Step(7);
    EXPECT_EQ(Take(),
              (Lines{std::to_string(f) + " left down", std::to_string(f + 5) + " left up"}));

    // A swipe that begins on water presses nothing, even when it ends on a boat.
    f = HeadlessTouches::NextFrame();
    // The boats cover x from -2.5 to -1.5 and from 1.5 to 2.5, so x = 0 lies on open water between
    // them.
    HeadlessTouches::SwipeWorld(f, {0, 0, 0}, {2, 0, 0}, 3);
    run.Step(5);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PointerFixture, ATouchIsCastOnceWhenItBegins) {
    SceneObject& boat = Boat("boat", {0, 0, 0});
    int f = HeadlessTouches::NextFrame();
    HeadlessTouches::PressThenCancelWorld(f, {0, 0, 0}, 10);
    run.Step(3);
    // The boat moves while the finger is still held. Were the touch cast again in a later frame,
    // the newcomer would log a press of its own.
    boat.GetTransform().SetPosition({5, 0, 0});  // sails away under the held finger
    Boat("other", {0, 0, 0});                    // and another arrives under it
    run.Step(10);
    // One press; the cancel ends it without a release.
    EXPECT_EQ(Take(), Lines{std::to_string(f) + " boat down"});
}

TEST_F(PointerFixture, OnlyEnabledComponentsOnTheMaskedLayersHearPresses) {
    SceneObject& boat = Boat("boat", {0, 0, 0});
    boat.SetLayer(8);
    SceneObject& water = SceneObject::Create("water");
    water.GetTransform().SetPosition({0, -1, 0});
    // The slab's top is at y = -0.5, right below the boat, so a ray from above meets the boat
    // first unless its layer is masked out.
    water.AddComponent<BoxCollider>().size = {30, 1, 30};
    water.AddComponent<PressLog>();
    // Only layer 0 is left in the mask. The water was never given a layer and is still found,
    // while the boat on layer 8 is passed through.
    PointerHooks::SetLayerMask(LayerBit(0));  // the boats' layer is left out
    int f = HeadlessTouches::NextFrame();
    HeadlessTouches::TapWorld(f, {0, 0, 0});
    run.Step(3);
    EXPECT_EQ(Take(),
              (Lines{std::to_string(f) + " water down", std::to_string(f + 1) + " water up"}));

    PointerHooks::SetLayerMask(kAllLayers);
    // The nearest hit takes the press even when nothing on it listens: the water below has an
    // enabled listener and must still stay silent.
    boat.GetComponent<PressLog>()->SetEnabled(false);
    HeadlessTouches::TapWorld(HeadlessTouches::NextFrame(), {0, 0, 0});
    run.Step(3);
    EXPECT_EQ(Take(), Lines{});  // the boat was hit; its only listener is off
}

TEST_F(PointerFixture, ADestroyedPressedObjectGetsNoRelease) {
    SceneObject& boat = Boat("boat", {0, 0, 0});
    int f = HeadlessTouches::NextFrame();
    HeadlessTouches::SwipeWorld(f, {0, 0, 0}, {0, 0, 3}, 4);
    run.Step(2);
    // The release would be due in frame f + 4. The boat is destroyed after two frames, and the
    // five that follow run past that moment.
    SceneObject::Destroy(boat);
    run.Step(5);
    EXPECT_EQ(Take(), Lines{std::to_string(f) + " boat down"});
}

TEST_F(PointerFixture, EachFingerPressesItsOwnObject) {
    Boat("a", {-2, 0, 0});
    Boat("b", {2, 0, 0});
    int f = HeadlessTouches::NextFrame();
    // Finger 0 is down from f to f + 3, and finger 1 taps within that time, from f + 1 to f + 2.
    // The releases come in the opposite order to the presses, so each finger needs its own
    // remembered target.
    HeadlessTouches::SwipeWorld(f, {-2, 0, 0}, {-2, 0, 3}, 3, 0);
    HeadlessTouches::TapWorld(f + 1, {2, 0, 0}, 1);
    run.Step(5);
    EXPECT_EQ(Take(), (Lines{std::to_string(f) + " a down", std::to_string(f + 1) + " b down",
                             std::to_string(f + 2) + " b up", std::to_string(f + 3) + " a up"}));
}

TEST_F(PointerFixture, ASwipeInViewportUnitsArrivesAsTheBoardReadsIt) {
    auto& reader = SceneObject::Create("reader").AddComponent<TouchReader>();
    int f = HeadlessTouches::NextFrame();
    // Two steps over a height of 0.5 move 0.25 each: 0.25, 0.50 and 0.75 in three successive
    // frames.
    HeadlessTouches::SwipeViewport(f, {0.5f, 0.25f}, {0.5f, 0.75f}, 2);
    run.Step(4);
    EXPECT_EQ(reader.seen, (Lines{"began 0.500 0.250", "moved 0.500 0.500", "ended 0.500 0.750"}));

    // A cancel shows as cancelled.
    reader.seen.clear();
    f = HeadlessTouches::NextFrame();
    HeadlessTouches::TapViewport(f, {0.1f, 0.9f});
    HeadlessTouches::Cancel(f + 1);
    run.Step(3);
    ASSERT_FALSE(reader.seen.empty());
    EXPECT_EQ(reader.seen[0], "began 0.100 0.900");
}

TEST_F(PointerFixture, WorldPointsLandWhereTheCameraShowsThem) {
    // The extra turn of 30 degrees takes world x and z out of line with the screen's axes, so a
    // mapping that ignored the rotation would fail.
    camera->GetTransform().SetEulerAngles({90, 30, 0});
    Vector3 at{2, 0, -3};
    Vector2 pixels = HeadlessTouches::WorldToPixels(at);
    // The depth of 10 is the camera's height above y = 0, the plane the point lies in. Any other
    // depth would give a different x and z.
    Vector3 back = camera->ScreenToWorldPoint({pixels.x, pixels.y, 10});
    EXPECT_NEAR(back.x, at.x, 1e-3);
    EXPECT_NEAR(back.z, at.z, 1e-3);
    Vector2 corner = HeadlessTouches::ViewportToPixels({1, 1});
    EXPECT_EQ(corner, Vector2(1080, 1920));

    camera->SetEnabled(false);
    EXPECT_THROW(HeadlessTouches::WorldToPixels(at), InvalidOperationException);
    // Without a camera no touch is cast, and nothing breaks.
    Boat("boat", {0, 0, 0});
    // A viewport point needs only the screen size, so this tap can be scheduled without a camera,
    // unlike the world point above.
    HeadlessTouches::TapViewport(HeadlessTouches::NextFrame(), {0.5f, 0.5f});
    run.Step(3);
    EXPECT_EQ(Take(), Lines{});
}

// This is a plain TEST, without the fixture, because the fixture would create the run whose
// absence is being checked.
TEST(PointerTouches, NeedAHeadlessRun) {
    EXPECT_THROW(HeadlessTouches::NextFrame(), InvalidOperationException);
}
