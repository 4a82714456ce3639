// Trigger physics through real frames: enter and exit notices to both sides, turned boxes and
// spheres, switching volumes off and on, bodies, volumes made during a notice, the order of
// notices, ray casts and the broad phase against a brute-force check (small scenes, and large
// ones that rest, move, switch and spread far apart); the contact set against a plain set.
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/physics/ContactTable.h"
#include "engine/physics/Shapes.h"

using namespace engine;

namespace {

std::vector<std::string>& Notices() {
    static std::vector<std::string> n;
    return n;
}

// Writes "<object> enter|exit <other object>" for every notice it hears.
class TriggerLog : public Component {
  public:
    std::function<void(TriggerLog&, Collider&, bool)> then;
    void OnTriggerEnter(Collider& other) override { Hear(other, true); }
    void OnTriggerExit(Collider& other) override { Hear(other, false); }

  private:
    void Hear(Collider& other, bool enter) {
        Notices().push_back(Owner().Name() + (enter ? " enter " : " exit ") + other.Owner().Name());
        if (then) then(*this, other, enter);
    }
};

BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                 bool listen = true) {
    SceneObject& o = SceneObject::Create(name);
    o.GetTransform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    if (listen) o.AddComponent<TriggerLog>();
    return box;
}
SphereCollider& Ball(const std::string& name, Vector3 position, float radius) {
    SceneObject& o = SceneObject::Create(name);
    o.GetTransform().SetPosition(position);
    auto& ball = o.AddComponent<SphereCollider>();
    ball.radius = radius;
    o.AddComponent<TriggerLog>();
    return ball;
}
void MoveTo(Collider& c, Vector3 p) {
    c.GetTransform().SetPosition(p);
}
using Lines = std::vector<std::string>;
Lines Take() {
    auto out = Notices();
    Notices().clear();
    return out;
}

struct PhysicsFixture : ::testing::Test {
    HeadlessRun run;
    PhysicsFixture() { Notices().clear(); }
};

}  // namespace

TEST_F(PhysicsFixture, BothSidesHearEnterAndExitOnceWithTheOtherVolume) {
    auto& boat = Box("boat", {-3, 0, 0});
    Box("rock", {0, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), Lines{});

    MoveTo(boat, {-0.8f, 0, 0});  // overlapping
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));
    MoveTo(boat, {-0.5f, 0, 0});  // still overlapping: nothing new
    run.Step();
    run.Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Physics::LastStep().contacts, 1);

    MoveTo(boat, {2, 0, 0});  // past it
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat exit rock", "rock exit boat"}));
    run.Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Physics::LastStep().contacts, 0);
}

TEST_F(PhysicsFixture, FacesThatTouchOverlapAndAGapDoesNot) {
    auto& a = Box("a", {0, 0, 0});
    auto& b = Box("b", {1, 0, 0});  // shares the face x = 0.5
    run.Step();
    EXPECT_TRUE(Physics::Touching(a, b));
    MoveTo(b, {1.001f, 0, 0});
    run.Step();
    EXPECT_FALSE(Physics::Touching(a, b));
    EXPECT_EQ(Take(), (Lines{"a enter b", "b enter a", "a exit b", "b exit a"}));
}

TEST(Physics, TurnedBoxesOverlapAsOrientedBoxesNotAsTheirBounds) {
    struct Case {
        const char* name;
        float yaw;      // of the long box, degrees
        Vector3 probe;  // where a unit box is
        bool overlapping;
    };
    // The long box is 1 wide and 4 long (along its own Z).
    const Case cases[] = {
        {"unturned, probe at its far end", 0, {0, 0, 2.4f}, true},
        {"unturned, probe beside its side", 0, {1.2f, 0, 0}, false},
        {"turned 90, now lies along X", 90, {2.4f, 0, 0}, true},
        {"turned 90, no longer reaches along Z", 90, {0, 0, 2.4f}, false},
        {"turned 45, probe in the bounds' empty corner", 45, {1.6f, 0, -1.6f}, false},
        {"turned 45, probe on its diagonal", 45, {1.6f, 0, 1.6f}, true},
        {"turned 180, same as unturned", 180, {0, 0, -2.4f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        auto& boat = Box("boat", {0, 0, 0}, {1, 1, 4});
        boat.GetTransform().SetEulerAngles({0, c.yaw, 0});
        auto& probe = Box("probe", c.probe);
        Engine::Step();
        EXPECT_EQ(Physics::Touching(boat, probe), c.overlapping);
    }
}

TEST(Physics, SpheresAgainstBoxesAndSpheres) {
    struct Case {
        const char* name;
        Vector3 ball;
        float radius;
        bool overlapping;
    };
    // Against a unit box at the origin (corner at 0.5, 0, 0.5 in the ground plane).
    const Case cases[] = {
        {"off a face, reaching it", {1.0f, 0, 0}, 0.5f, true},
        {"off a face, short of it", {1.01f, 0, 0}, 0.5f, false},
        {"off a corner, inside the bounds' reach but not the corner's",
         {0.9f, 0, 0.9f},
         0.5f,
         false},
        {"off a corner, reaching it", {0.8f, 0, 0.8f}, 0.5f, true},
        {"inside", {0.1f, 0, 0}, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        auto& box = Box("box", {0, 0, 0});
        auto& ball = Ball("ball", c.ball, c.radius);
        Engine::Step();
        EXPECT_EQ(Physics::Touching(box, ball), c.overlapping);
    }
    HeadlessRun run;
    auto& a = Ball("a", {0, 0, 0}, 1);
    auto& b = Ball("b", {1.5f, 0, 1.5f}, 1.2f);  // 2.12 apart, radii 2.2
    auto& c = Ball("c", {0, 0, -2.3f}, 1.2f);
    Engine::Step();
    EXPECT_TRUE(Physics::Touching(a, b));
    EXPECT_FALSE(Physics::Touching(a, c));
}

TEST_F(PhysicsFixture, ScaleAndParentsPlaceTheVolumeInTheWorld) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition({0, 0, 1});  // 2 units along the parent's forward (+X)
    auto& box = child.AddComponent<BoxCollider>();
    box.center = {0, 0, 0.5f};  // one more unit along +X
    box.size = {1, 1, 2};       // 2 x 2 x 4 in the world, the long side along X

    Bounds b = box.GetBounds();
    EXPECT_NEAR(b.center.x, 13, 1e-4);
    EXPECT_NEAR(b.center.z, 0, 1e-4);
    EXPECT_NEAR(b.extents.x, 2, 1e-4);
    EXPECT_NEAR(b.extents.y, 1, 1e-4);
    EXPECT_NEAR(b.extents.z, 1, 1e-4);

    auto& near = Box("near", {15.4f, 0, 0});
    auto& far = Box("far", {13, 0, 1.6f});
    run.Step();
    EXPECT_TRUE(Physics::Touching(box, near));
    EXPECT_FALSE(Physics::Touching(box, far));
}

// A volume that moves is seen again at the next step however it moved, though nothing reads
// its world placement back: written through local values (its own or a parent's), twice between
// two steps, or through its own centre and size. Even changes put it on the marker, odd ones
// take it off.
TEST_F(PhysicsFixture, EveryChangeOfPlacementOrSettingsIsSeenAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&, Transform& parent, int k)> change;
    };
    const Case cases[] = {
        {"its own local position",
         [](BoxCollider& box, Transform&, int k) {
             box.GetTransform().SetLocalPosition({k % 2 ? 13.0f : 3.0f + 0.1f * k, 0, 0});
         }},
        {"its parent's position",
         [](BoxCollider&, Transform& parent, int k) {
             parent.SetLocalPosition(k % 2 ? Vector3{0, 0, 10} : Vector3{0.05f * k, 0, 0});
         }},
        {"its parent's turn",
         [](BoxCollider&, Transform& parent, int k) {
             parent.SetLocalEulerAngles({0, 180.0f * k, 0});
         }},
        {"its parent's scale",
         [](BoxCollider&, Transform& parent, int k) {
             parent.SetLocalScale(k % 2 ? Vector3{5, 1, 5} : Vector3{1.0f + 0.01f * k, 1, 1});
         }},
        {"its centre",
         [](BoxCollider& box, Transform&, int k) {
             box.center = {k % 2 ? 10.0f : 0.01f * k, 0, 0};
         }},
        {"its size",
         [](BoxCollider& box, Transform&, int k) {
             box.GetTransform().SetLocalPosition({6, 0, 0});
             box.size = {k % 2 ? 1.0f : 6.0f + 0.1f * k, 1, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& marker = Box("marker", {3, 0, 0});
        SceneObject& parent = SceneObject::Create("parent");
        auto& box = Box("box", {0, 0, 0});
        box.GetTransform().SetParent(&parent.GetTransform(), false);
        box.GetTransform().SetLocalPosition({3, 0, 0});
        c.change(box, parent.GetTransform(), 0);
        run.Step();
        ASSERT_TRUE(Physics::Touching(box, marker));
        Take();
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(k);
            // Twice in one frame: onto the marker, then off it again.
            if (k == 3) c.change(box, parent.GetTransform(), 4);
            c.change(box, parent.GetTransform(), k);
            run.Step();
            const bool on = k % 2 == 0;
            EXPECT_EQ(Physics::Touching(box, marker), on);
            const Lines heard = on ? Lines{"marker enter box", "box enter marker"}
                                   : Lines{"marker exit box", "box exit marker"};
            EXPECT_EQ(Take(), heard);
        }
        SceneObject::Destroy(marker.Owner());
        SceneObject::Destroy(parent);
        run.Step();
        Take();
    }
}

TEST_F(PhysicsFixture, ClosestPointOnBoundsClampsToTheWorldBox) {
    auto& rock = Box("rock", {2, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 from, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}},              // off the -X face
        {{5, 3, -4}, {3, 1, -1}},            // off a corner
        {{2.5f, 0.5f, 0}, {2.5f, 0.5f, 0}},  // inside: the point itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString());
        EXPECT_EQ(rock.ClosestPointOnBounds(c.from), c.expected);
    }
    // A turned box's bounds are the box around it, not the box itself.
    rock.GetTransform().SetEulerAngles({0, 45, 0});
    Vector3 p = rock.ClosestPointOnBounds({0, 0, 0});
    EXPECT_NEAR(p.x, 2 - std::sqrt(2.0f), 1e-4);
    Vector3 q = rock.ClosestPoint({0, 0, 0});  // on the turned box itself: its nearest corner
    EXPECT_NEAR(q.x, 2 - std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(q.z, 0, 1e-4);
}

TEST_F(PhysicsFixture, SwitchingOffEndsContactsSilentlyAndSwitchingOnReportsAnEnter) {
    auto& boat = Box("boat", {0, 0, 0});
    auto& rock = Box("rock", {0.5f, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));

    boat.SetEnabled(false);
    run.Step();
    run.Step();
    EXPECT_EQ(Take(), Lines{});  // no exit
    EXPECT_FALSE(Physics::Touching(boat, rock));

    boat.SetEnabled(true);  // still overlapping
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));

    // Off and on again between two steps still ends the contact and reports a new enter.
    boat.SetEnabled(false);
    boat.SetEnabled(true);
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));

    // Deactivating the object is switching off too.
    rock.Owner().SetActive(false);
    run.Step();
    EXPECT_EQ(Take(), Lines{});
    rock.Owner().SetActive(true);
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));

    // Destroying: no exit, now or later.
    SceneObject::Destroy(rock.Owner());
    run.Step(3);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Physics::LastStep().contacts, 0);
}

TEST_F(PhysicsFixture, ADisabledListenerHearsNothingAndAFailingOneDoesNotStopTheOthers) {
    auto& a = Box("a", {0, 0, 0});
    Box("b", {0.5f, 0, 0});
    a.GetComponent<TriggerLog>()->SetEnabled(false);
    auto& thrower = a.Owner().AddComponent<TriggerLog>();
    thrower.then = [](TriggerLog&, Collider&, bool) { throw std::runtime_error("boom"); };
    LogCapture log;
    run.Step();
    EXPECT_EQ(Take(), (Lines{"a enter b", "b enter a"}));  // from the thrower, then b's own
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

TEST_F(PhysicsFixture, VolumesOfOneBodyDoNotSeeEachOtherButSeeEverythingElse) {
    SceneObject& boat = SceneObject::Create("boat");
    boat.AddComponent<PhysicsBody>();
    auto& hull = boat.AddComponent<BoxCollider>();
    hull.size = {1, 1, 2};
    boat.AddComponent<TriggerLog>();
    SceneObject& sensor = SceneObject::Create("sensor");
    sensor.GetTransform().SetParent(&boat.GetTransform(), false);
    sensor.GetTransform().SetLocalPosition({0, 0, 0.5f});
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensor.AddComponent<TriggerLog>();
    run.Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FALSE(Physics::Touching(hull, sensorBox));
    EXPECT_EQ(hull.AttachedBody(), boat.GetComponent<PhysicsBody>());
    EXPECT_EQ(sensorBox.AttachedBody(), boat.GetComponent<PhysicsBody>());

    Box("area", {0, 0, 0}, {10, 1, 10});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter area", "area enter boat", "sensor enter area",
                             "area enter sensor"}));

    // Two boats are two bodies.
    SceneObject& other = SceneObject::Instantiate(boat);
    other.SetName("other");
    run.Step();
    auto heard = Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "boat enter other"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "sensor enter sensor"), heard.end());

    // Without the body the hull and its sensor are separate bodies, and meet.
    SceneObject::Destroy(other);
    boat.GetComponent<PhysicsBody>()->SetEnabled(false);
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter sensor", "sensor enter boat"}));
    // With the body back, the pair ends without a notice.
    boat.GetComponent<PhysicsBody>()->SetEnabled(true);
    run.Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FALSE(Physics::Touching(hull, sensorBox));
}

TEST_F(PhysicsFixture, ANoticeThatSwitchesAVolumeOffDropsThatVolumesQueuedNotices) {
    // The boat's exit sensor switches the boat's hull off when it enters the area. The sensor's
    // volume is older than the hull, so its pair is delivered first; the hull's enter with the
    // same area in the same step must not arrive afterwards, on either side.
    SceneObject& boat = SceneObject::Create("boat");
    boat.AddComponent<PhysicsBody>();
    SceneObject& sensor = SceneObject::Create("sensor");
    sensor.GetTransform().SetParent(&boat.GetTransform(), false);
    sensor.AddComponent<BoxCollider>();
    auto& hull = boat.AddComponent<BoxCollider>();
    boat.AddComponent<TriggerLog>();
    sensor.AddComponent<TriggerLog>().then = [&](TriggerLog&, Collider&, bool) {
        hull.SetEnabled(false);
    };
    Box("area", {-5, 0, 0}, {4, 1, 4});
    run.Step();
    MoveTo(hull, {-5, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"sensor enter area", "area enter sensor"}));
    EXPECT_FALSE(hull.Enabled());

    // Within one pair: the first side switching its own volume off keeps the other side from
    // hearing of it.
    auto& rock = Box("rock", {5, 0, 0});
    sensor.GetComponent<TriggerLog>()->then = nullptr;
    sensor.SetActive(false);
    hull.SetEnabled(true);
    boat.GetComponent<TriggerLog>()->then = [&](TriggerLog&, Collider& other, bool) {
        if (&other == &rock) hull.SetEnabled(false);
    };
    run.Step();
    Take();
    MoveTo(hull, {5, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat exit area", "area exit boat", "boat enter rock"}));
}

TEST_F(PhysicsFixture, AVolumeMadeDuringANoticeJoinsTheNextStep) {
    auto& boat = Box("boat", {-3, 0, 0});
    Box("rock", {0, 0, 0});
    int made = 0;
    boat.Owner().GetComponent<TriggerLog>()->then = [&](TriggerLog&, Collider&, bool enter) {
        if (enter && made++ == 0) Box("spawned", {0, 0, 0});
    };
    run.Step();
    MoveTo(boat, {0, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter rock", "rock enter boat"}));
    run.Step();
    EXPECT_EQ(Take(), (Lines{"boat enter spawned", "spawned enter boat", "rock enter spawned",
                             "spawned enter rock"}));
}

TEST_F(PhysicsFixture, ManyPairsBeginningInOneStepGoInTheOrderTheVolumesWereMade) {
    // Made in the order c, a, d, b; the mover m is made last and touches all of them at once.
    Box("c", {0, 0, 0});
    Box("a", {0.5f, 0, 0});
    Box("d", {0, 0, 0.5f});
    Box("b", {0.5f, 0, 0.5f});
    run.Step();
    Take();
    auto& m = Box("m", {20, 0, 0});
    run.Step();
    MoveTo(m, {0.25f, 0, 0.25f});
    run.Step();
    auto heard = Take();
    std::vector<std::string> mine;
    for (auto& h : heard)
        if (h.rfind("m ", 0) == 0) mine.push_back(h);
    EXPECT_EQ(mine, (Lines{"m enter c", "m enter a", "m enter d", "m enter b"}));
    MoveTo(m, {20, 0, 0});
    run.Step();
    EXPECT_EQ(Take(), (Lines{"c exit m", "m exit c", "a exit m", "m exit a", "d exit m", "m exit d",
                             "b exit m", "m exit b"}));
}

TEST_F(PhysicsFixture, ExitsComeBeforeEntersInAStep) {
    auto& boat = Box("boat", {0, 0, 0});
    Box("old", {0, 0, 0});
    Box("new", {3, 0, 0});
    run.Step();
    Take();
    MoveTo(boat, {3, 0, 0});
    run.Step();
    EXPECT_EQ(Take(),
              (Lines{"boat exit old", "old exit boat", "boat enter new", "new enter boat"}));
}

TEST(Physics, StepsOfAtMostOneUnitMeetAnyObstacleWhenTheBoatIsLongerThanAUnit) {
    struct Case {
        const char* name;
        float boatLength;
        float wallThickness;
        float step;
        bool met;
    };
    // Starting with the boat's front 0.3 short of the wall, stepping along +X.
    const Case cases[] = {
        {"boat of one unit, paper-thin wall, full steps", 1.01f, 0.001f, 1.0f, true},
        {"short boat, thick wall", 0.2f, 0.9f, 1.0f, true},
        {"short boat, thin wall: the rule is broken and the wall is missed", 0.2f, 0.1f, 1.0f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        auto& boat = Box("boat", {-c.boatLength / 2 - 0.3f, 0, 0}, {c.boatLength, 1, 1});
        Box("wall", {c.wallThickness / 2, 0, 0}, {c.wallThickness, 1, 1});
        Notices().clear();
        for (int i = 0; i < 4; ++i) {
            Engine::Step();
            boat.GetTransform().Translate({c.step, 0, 0});
        }
        bool met =
            std::find(Notices().begin(), Notices().end(), "boat enter wall") != Notices().end();
        EXPECT_EQ(met, c.met);
    }
}

TEST_F(PhysicsFixture, RayCastsFindTheNearestVolumeOnTheMaskedLayers) {
    // Seen from above: a ray from y = 10 straight down.
    auto& water = Box("water", {0, -1, 0}, {20, 1, 20}, false);
    auto& boat = Box("boat", {0, 0, 0}, {1, 1, 2}, false);
    boat.Owner().SetLayer(8);
    auto& mast = Box("mast", {0, 1.5f, 0.5f}, {0.2f, 2, 0.2f}, false);
    mast.Owner().SetLayer(9);
    Ray down({0, 10, 0}, {0, -1, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider.Get(), &boat);  // the mast stands beside the ray
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5);
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-5);

    Ray onMast({0, 10, 0.5f}, {0, -1, 0});
    EXPECT_EQ(Physics::Raycast(onMast)->collider.Get(), &mast);
    EXPECT_EQ(Physics::Raycast(onMast, Physics::kInfinity, LayerBit(8))->collider.Get(), &boat);
    EXPECT_EQ(Physics::Raycast(onMast, Physics::kInfinity, LayerBit(0))->collider.Get(), &water);
    EXPECT_FALSE(Physics::Raycast(onMast, Physics::kInfinity, LayerBit(5)));
    EXPECT_FALSE(Physics::Raycast(onMast, 5.0f));  // the mast's top is 7.5 away

    // A ray that starts inside a volume does not hit it.
    Ray fromInside({0, 0, 0}, {0, -1, 0});
    EXPECT_EQ(Physics::Raycast(fromInside)->collider.Get(), &water);

    // Switched-off volumes are not hit, volumes made this frame are.
    boat.SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(down)->collider.Get(), &water);
    auto& fresh = Box("fresh", {0, 3, 0}, {1, 1, 1}, false);
    EXPECT_EQ(Physics::Raycast(down)->collider.Get(), &fresh);

    // A turned box is hit where it really is, not across its bounds.
    auto& plank = Box("plank", {5, 0, 5}, {0.2f, 1, 4}, false);
    plank.GetTransform().SetEulerAngles({0, 45, 0});
    EXPECT_EQ(Physics::Raycast(Ray({6, 10, 4}, {0, -1, 0}))->collider.Get(), &water);
    EXPECT_EQ(Physics::Raycast(Ray({6, 10, 6}, {0, -1, 0}))->collider.Get(), &plank);

    // Equal distances: the older volume.
    auto& twinA = Box("twinA", {-5, 0, 0}, {1, 1, 1}, false);
    Box("twinB", {-5, 0, 0}, {1, 1, 1}, false);
    EXPECT_EQ(Physics::Raycast(Ray({-5, 10, 0}, {0, -1, 0}))->collider.Get(), &twinA);

    // Sideways, into a sphere.
    auto& buoy = Ball("buoy", {0, 0, -6}, 0.5f);
    auto side = Physics::Raycast(Ray({0, 0, -9}, {0, 0, 1}), Physics::kInfinity, kAllLayers);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->collider.Get(), &buoy);
    EXPECT_NEAR(side->distance, 2.5f, 1e-5);
    EXPECT_NEAR(side->normal.z, -1, 1e-5);
}

TEST_F(PhysicsFixture, SceneDocumentsSetTheVolumesFields) {
    Prefab doc("Test/Volumes", Json::parse(R"({ "objects": [
        { "id": 1, "name": "boat", "position": [4, 0, 0], "components": [
            { "type": "PhysicsBody" },
            { "type": "BoxCollider", "fields": { "center": [0, 0, 1], "size": [1, 1, 3] } } ] },
        { "id": 2, "name": "sensor", "parent": 1, "tag": "Sensor", "layer": 3, "components": [
            { "type": "SphereCollider", "enabled": false,
              "fields": { "center": [0, 0, 2], "radius": 0.25 } } ] } ] })"));
    SceneObject& boat = doc.Instantiate();
    auto* hull = boat.GetComponent<BoxCollider>();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->center, Vector3(0, 0, 1));
    EXPECT_EQ(hull->size, Vector3(1, 1, 3));
    EXPECT_EQ(hull->GetBounds().Max(), Vector3(4.5f, 0.5f, 2.5f));
    auto* sensor = boat.GetTransform().GetChild(0).Owner().GetComponent<SphereCollider>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->radius, 0.25f);
    EXPECT_FALSE(sensor->Enabled());
    EXPECT_EQ(sensor->Tag(), "Sensor");
    EXPECT_EQ(sensor->Layer(), 3);
    EXPECT_EQ(sensor->AttachedBody(), boat.GetComponent<PhysicsBody>());

    // A copy keeps the settings.
    SceneObject& copy = SceneObject::Instantiate(boat);
    EXPECT_EQ(copy.GetComponent<BoxCollider>()->size, Vector3(1, 1, 3));
}

TEST_F(PhysicsFixture, TheBroadPhaseAgreesWithTestingEveryPair) {
    // Boxes (some turned), spheres and two large areas wander at random; after every step the
    // touching pairs are exactly the overlapping ones, and the notices add up to the changes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 2.5f), step(-0.6f, 0.6f),
        yaw(0, 360);
    std::vector<Collider*> all;
    for (int i = 0; i < 120; ++i) {
        std::string name = "v" + std::to_string(i);
        Vector3 p{pos(rng), 0, pos(rng)};
        if (i % 5 == 4) {
            all.push_back(&Ball(name, p, size(rng) / 2));
        } else {
            auto& b = Box(name, p, {size(rng), 1, size(rng)});
            if (i % 3 == 0) b.GetTransform().SetEulerAngles({0, yaw(rng), 0});
            all.push_back(&b);
        }
    }
    all.push_back(&Box("area", {0, 0, 0}, {28, 1, 28}));  // too big for the grid
    all.push_back(&Box("strip", {0, 0, 5}, {30, 1, 0.5f}));
    auto overlapping = [](Collider& a, Collider& b) {
        return ShapesOverlap(a.CurrentShape(), b.CurrentShape());
    };
    std::vector<std::vector<char>> before(all.size(), std::vector<char>(all.size(), 0));
    for (int frame = 0; frame < 60; ++frame) {
        Notices().clear();
        run.Step();
        int changes = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                bool now = overlapping(*all[i], *all[j]);
                ASSERT_EQ(Physics::Touching(*all[i], *all[j]), now)
                    << "frame " << frame << ": " << all[i]->Name() << " and " << all[j]->Name();
                if (now != static_cast<bool>(before[i][j])) ++changes;
                before[i][j] = now;
            }
        EXPECT_EQ(static_cast<int>(Notices().size()), 2 * changes) << "frame " << frame;
        // Move about two thirds of the small ones; the two areas move every tenth frame.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool area = i + 2 >= all.size();
            if (area ? frame % 10 != 0 : i % 3 == 2) continue;
            Transform& t = all[i]->GetTransform();
            t.Translate({step(rng), 0, step(rng)});
            if (i % 7 == 0) t.SetEulerAngles({0, yaw(rng), 0});
        }
    }
}

namespace {

// A field of volumes checked against testing every pair. `touching` is what the physics should
// hold after the last step, with the pairs of volumes switched off since taken out (they end
// without notices); after the next step the touching pairs must be exactly the overlapping ones
// among the switched-on volumes, and the notices exactly the changes: exits first, then enters,
// each pair in the order of the volumes' creation (the older volume's pair first, its own object
// first).
struct Field {
    std::vector<Collider*> all;  // in creation order; names are "v<index>"
    std::set<std::pair<std::size_t, std::size_t>> touching;

    Collider& Add(Collider& c) {
        c.Owner().SetName("v" + std::to_string(all.size()));
        all.push_back(&c);
        return c;
    }
    bool On(std::size_t i) const { return all[i]->IsActiveAndEnabled(); }
    void SwitchOff(std::size_t i, bool wholeObject) {
        std::erase_if(touching, [i](const auto& p) { return p.first == i || p.second == i; });
        if (wholeObject)
            all[i]->Owner().SetActive(false);
        else
            all[i]->SetEnabled(false);
    }
    std::set<std::pair<std::size_t, std::size_t>> Overlapping() const {
        std::set<std::pair<std::size_t, std::size_t>> now;
        std::vector<WorldShape> shapes;
        for (Collider* c : all) shapes.push_back(c->CurrentShape());
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (On(i) && On(j) && ShapesOverlap(shapes[i], shapes[j])) now.insert({i, j});
        return now;
    }
    // Steps and checks; answers whether everything agreed.
    ::testing::AssertionResult StepAndCheck(HeadlessRun& run) {
        Notices().clear();
        run.Step();
        const auto now = Overlapping();
        Lines expected;
        auto say = [&](const auto& from, const auto& without, const char* what) {
            for (const auto& [a, b] : from) {
                if (without.count({a, b})) continue;
                expected.push_back(all[a]->Name() + what + all[b]->Name());
                expected.push_back(all[b]->Name() + what + all[a]->Name());
            }
        };
        say(touching, now, " exit ");
        say(now, touching, " enter ");
        touching = now;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (Physics::Touching(*all[i], *all[j]) != static_cast<bool>(now.count({i, j})))
                    return ::testing::AssertionFailure()
                           << all[i]->Name() << " and " << all[j]->Name()
                           << " touching: " << Physics::Touching(*all[i], *all[j]);
        if (Notices() != expected)
            return ::testing::AssertionFailure()
                   << "heard " << ::testing::PrintToString(Notices()) << "\nexpected "
                   << ::testing::PrintToString(expected);
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(PhysicsFixture, ManyVolumesRestingMovingSwitchedAndFarApartAgreeWithTestingEveryPair) {
    // Two clusters far apart (more cells than the grid has slots, so cells share slots), boxes
    // (some turned), spheres and a big area in each. The field rests, then parts of it move,
    // everything stops at once, volumes are switched off and on, and the number of volumes
    // doubles (the cell size is chosen again).
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-14, 14), size(0.3f, 2.5f), step(-0.7f, 0.7f),
        yaw(0, 360), chance(0, 1);
    Field field;
    const Vector3 clusters[] = {{0, 0, 0}, {3000, 0, -2000}};
    auto addSome = [&](int count) {
        for (int k = 0; k < count; ++k) {
            const Vector3 at = clusters[k % 2] + Vector3{pos(rng), 0, pos(rng)};
            const std::string name = "new";
            if (k % 6 == 5) {
                field.Add(Ball(name, at, size(rng) / 2));
            } else {
                auto& b = Box(name, at, {size(rng), 1, size(rng)});
                if (k % 4 == 0) b.GetTransform().SetEulerAngles({0, yaw(rng), 0});
                field.Add(b);
            }
        }
    };
    addSome(200);
    field.Add(Box("area", clusters[0], {24, 1, 24}));
    field.Add(Box("area", clusters[1], {30, 1, 0.5f}));
    for (int frame = 0; frame < 70; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(field.StepAndCheck(run));
        // Which share of the small volumes moves in this frame.
        const float share = frame < 4    ? 0
                            : frame < 20 ? 0.1f
                            : frame < 30 ? 0.7f
                            : frame < 38 ? 0
                                         : 0.3f;
        for (std::size_t i = 0; i < field.all.size(); ++i) {
            Collider& c = *field.all[i];
            if (c.Owner().Name() == "v200" || c.Owner().Name() == "v201") {
                if (frame % 10 == 9) c.GetTransform().Translate({step(rng) * 4, 0, step(rng) * 4});
                continue;
            }
            if (chance(rng) >= share) continue;
            c.GetTransform().Translate({step(rng), 0, step(rng)});
            if (i % 7 == 0) c.GetTransform().SetEulerAngles({0, yaw(rng), 0});
        }
        // Switch a few off and back on; some come back on before the next step.
        if (frame >= 40 && frame % 3 == 0)
            for (std::size_t i = frame % 5; i < field.all.size(); i += 23) {
                if (field.On(i)) {
                    field.SwitchOff(i, i % 2 == 0);
                    if (i % 3 == 0) field.all[i]->SetEnabled(true);
                } else {
                    field.all[i]->Owner().SetActive(true);
                    field.all[i]->SetEnabled(true);
                }
            }
        if (frame == 50) addSome(260);
    }
}

TEST_F(PhysicsFixture, APileOfVolumesAllTouchingEachOtherKeepsEveryPair) {
    // 420 boxes in one spot: 87,990 touching pairs, more than a contact table that fits the
    // caches holds, so the pairs found are gathered and sorted before their lookups. Some leave
    // the pile and come back.
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    Field field;
    for (int i = 0; i < 420; ++i) field.Add(Box("new", {jitter(rng), 0, jitter(rng)}));
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(field.StepAndCheck(run));
        for (std::size_t i = frame / 2 % 3; i < field.all.size(); i += 9)
            field.all[i]->GetTransform().SetPosition(
                frame % 2 ? Vector3{jitter(rng), 0, jitter(rng)} : Vector3{40, 0, 40});
    }
    ASSERT_TRUE(field.StepAndCheck(run));  // all back in the pile
    EXPECT_EQ(Physics::LastStep().contacts, 420 * 419 / 2);
}

TEST_F(PhysicsFixture, VolumesRemovedOrMadeDuringNoticesAreNotHeardOfAgainInTheStep) {
    // Notices destroy objects, switch volumes off and make new ones, while most of the field
    // moves; a removed volume is in no later notice of its step, and after every step the
    // touching pairs are exactly the overlapping ones among the live volumes.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-10, 10), step(-0.8f, 0.8f);
    std::vector<Ref<BoxCollider>> all;
    std::set<std::uint64_t> removed, fresh;  // objects' instance ids, in the current step
    std::vector<std::string> late;           // notices naming a volume removed earlier in the step
    std::function<BoxCollider&(Vector3)> make = [&](Vector3 at) -> BoxCollider& {
        auto& b = Box("v" + std::to_string(all.size()), at);
        all.emplace_back(b);
        b.Owner().GetComponent<TriggerLog>()->then = [&](TriggerLog& self, Collider& other,
                                                         bool enter) {
            const std::uint64_t me = self.Owner().GetInstanceID();
            const std::uint64_t it = other.Owner().GetInstanceID();
            if (removed.count(me) || removed.count(it))
                late.push_back(self.Owner().Name() + " heard " + other.Owner().Name());
            if (!enter) return;
            const int n = std::stoi(self.Owner().Name().substr(1));
            if (n % 9 == 4) {
                removed.insert(it);
                SceneObject::Destroy(other.Owner());
            } else if (n % 13 == 6) {
                removed.insert(me);
                self.Owner().GetComponent<BoxCollider>()->SetEnabled(false);
            } else if (n % 17 == 0 && all.size() < 400) {
                fresh.insert(make(other.GetTransform().Position()).Owner().GetInstanceID());
            }
        };
        return b;
    };
    for (int i = 0; i < 150; ++i) make({pos(rng), 0, pos(rng)});
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        removed.clear();
        fresh.clear();
        run.Step();
        ASSERT_EQ(late, std::vector<std::string>{});
        std::erase_if(all, [](const Ref<BoxCollider>& c) { return !c; });
        std::vector<BoxCollider*> live;
        for (auto& c : all)
            if (c->IsActiveAndEnabled() && !fresh.count(c->Owner().GetInstanceID()))
                live.push_back(c.Get());
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j)
                ASSERT_EQ(Physics::Touching(*live[i], *live[j]),
                          ShapesOverlap(live[i]->CurrentShape(), live[j]->CurrentShape()))
                    << live[i]->Name() << " and " << live[j]->Name();
        for (auto& c : all) {
            if (frame % 4 == 3) c->SetEnabled(true);
            if (c->Enabled()) c->GetTransform().Translate({step(rng), 0, step(rng)});
        }
    }
}

TEST(ContactTable, KeepsExactlyItsPairsThroughGrowthAndRemovalPasses) {
    // Against a plain set: pairs added, seen again, removed in passes that shift entries back
    // (including across the end of the table), the table growing and shrinking.
    ContactTable table;
    std::set<std::uint64_t> model, seen;
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::int32_t> slot(0, 3000);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int adds = round < 30 ? 400 : 40;
        for (int k = 0; k < adds; ++k) {
            std::int32_t p = slot(rng), q = slot(rng);
            if (p == q) continue;
            const std::uint64_t key = ContactTable::Key(p, q);
            EXPECT_EQ(key, ContactTable::Key(q, p));
            EXPECT_EQ(table.Touch(key), model.insert(key).second);
            seen.insert(key);
        }
        ASSERT_EQ(table.Size(), model.size());
        // Every pair is asked about; unseen ones are dropped, and every third seen one.
        std::set<std::uint64_t> asked;
        table.RemoveIf([&](std::uint64_t key, bool wasSeen) {
            EXPECT_EQ(wasSeen, seen.count(key) == 1) << key;
            asked.insert(key);
            return !wasSeen || key % 3 == 0;
        });
        EXPECT_EQ(asked, model);
        std::erase_if(model, [&](std::uint64_t key) { return !seen.count(key) || key % 3 == 0; });
        table.ClearSeen();
        seen.clear();
        ASSERT_EQ(table.Size(), model.size());
        for (std::uint64_t key : model) ASSERT_TRUE(table.Contains(key)) << key;
        EXPECT_FALSE(table.Contains(ContactTable::Key(3001, 3002)));
        // See about half of what is kept, so the next pass drops the rest.
        for (std::uint64_t key : model)
            if (key % 2 == 0) {
                EXPECT_FALSE(table.Touch(key));
                seen.insert(key);
            }
    }
}
