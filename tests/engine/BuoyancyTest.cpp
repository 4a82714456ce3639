// Buoyancy bobs a boat's visual child over game time, never the boat's root, and puts the child
// back exactly when it is switched off. What shows from above (the swell of the scale with the
// bob, the sideways lean with the roll) follows the motion and comes back exactly too.
#include "engine/Buoyancy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

using namespace engine;

namespace {

struct BuoyancyFixture : ::testing::Test {
    HeadlessRun run;
    SceneObject& boat = SceneObject::Create("boat");
    SceneObject& hull = SceneObject::Create("hull");
    BuoyancyFixture() {
        boat.GetTransform().SetPosition({3, 0, 4});
        boat.GetTransform().SetEulerAngles({0, 90, 0});
        hull.GetTransform().SetParent(&boat.GetTransform(), false);
        hull.GetTransform().SetLocalPosition({0, 0.1f, 0.2f});
        hull.GetTransform().SetLocalEulerAngles({0, 180, 0});
        hull.GetTransform().SetLocalScale(kRestScale);
    }
    static constexpr Vector3 kRestScale{1.5f, 0.7f, 0.8f};
    // The child's roll about its own forward axis, degrees from -180 to 180.
    float Roll() const {
        Quaternion rest = Quaternion::Euler(0, 180, 0);
        Vector3 up = (rest.Inverse() * hull.GetTransform().LocalRotation()) * Vector3::Up();
        return std::atan2(-up.x, up.y) * kRad2Deg;
    }
};

}  // namespace

TEST_F(BuoyancyFixture, ItBobsAndRollsTheChildGentlyAndNeverMovesTheRoot) {
    auto& b = boat.AddComponent<Buoyancy>();
    EXPECT_TRUE(b.Bobbing());
    float lowest = 1, highest = -1, mostRoll = 0;
    for (int frame = 0; frame < 240; ++frame) {  // four seconds, two bobs
        run.Step();
        float h = hull.GetTransform().LocalPosition().y - 0.1f;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        mostRoll = std::max(mostRoll, std::fabs(Roll()));
        EXPECT_EQ(boat.GetTransform().Position(), Vector3(3, 0, 4));
        EXPECT_EQ(boat.GetTransform().EulerAngles(), Vector3(0, 90, 0));
        EXPECT_FLOAT_EQ(hull.GetTransform().LocalPosition().z, 0.2f);
    }
    EXPECT_NEAR(highest, b.amplitude, 0.002f);
    EXPECT_NEAR(lowest, -b.amplitude, 0.002f);
    EXPECT_NEAR(mostRoll, b.rollDegrees, 0.05f);
}

TEST_F(BuoyancyFixture, ItStartsFromTheRestPoseAndRestoresItExactlyWhenSwitchedOff) {
    auto& b = boat.AddComponent<Buoyancy>();
    run.Step();
    // One frame in: a small move, not a jump.
    EXPECT_LT(std::fabs(hull.GetTransform().LocalPosition().y - 0.1f), 0.01f);
    run.Step(30);
    EXPECT_NE(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));

    b.SetEnabled(false);
    EXPECT_FALSE(b.Bobbing());
    EXPECT_EQ(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));
    EXPECT_EQ(hull.GetTransform().LocalEulerAngles(), Vector3(0, 180, 0));
    run.Step(30);
    EXPECT_EQ(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));

    b.SetEnabled(true);
    run.Step();
    EXPECT_LT(std::fabs(hull.GetTransform().LocalPosition().y - 0.1f), 0.01f);
    run.Step(30);
    // Deactivating the boat is switching it off too.
    boat.SetActive(false);
    EXPECT_EQ(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));
}

TEST_F(BuoyancyFixture, ItBobsOnGameTime) {
    boat.AddComponent<Buoyancy>();
    Time::SetTimeScale(0);
    run.Step(30);
    EXPECT_EQ(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));
}

TEST_F(BuoyancyFixture, TheNamedVisualIsBobbedAndTheRootIsRefused) {
    Prefab doc("Test/Bob", Json::parse(R"({ "objects": [
        { "id": 1, "name": "boat", "components": [
            { "type": "Buoyancy", "fields": { "visual": {"ref": 2}, "amplitude": 0.2,
                                              "rollDegrees": 0, "period": 1 } } ] },
        { "id": 2, "name": "model", "parent": 1 },
        { "id": 3, "name": "flag", "parent": 1 } ] })"));
    SceneObject& root = doc.Instantiate();
    auto* b = root.GetComponent<Buoyancy>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->amplitude, 0.2f);
    run.Step(15);  // a quarter of a one-second bob: at the top
    SceneObject& model = root.GetTransform().GetChild(0).Owner();
    SceneObject& flag = root.GetTransform().GetChild(1).Owner();
    EXPECT_NEAR(model.GetTransform().LocalPosition().y, 0.2f, 1e-3);
    EXPECT_EQ(flag.GetTransform().LocalPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(root.GetTransform().Position(), Vector3(0, 0, 0));

    // Pointed at the boat itself: nothing moves, one warning.
    LogCapture log;
    auto& wrong = boat.AddComponent<Buoyancy>();
    wrong.SetEnabled(false);
    wrong.visual.Reset(&boat);
    wrong.SetEnabled(true);
    run.Step(20);
    EXPECT_FALSE(wrong.Bobbing());
    EXPECT_EQ(boat.GetTransform().Position(), Vector3(3, 0, 4));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Buoyancy: the visual 'boat' is not a child"), 1);
}

TEST_F(BuoyancyFixture, TheScaleSwellsInStepWithTheBobAndComesBackExactly) {
    auto& b = boat.AddComponent<Buoyancy>();
    b.swell = 0.05f;
    float largest = 0, smallest = 2;
    for (int frame = 0; frame < 150; ++frame) {  // more than one bob, not a whole number of them
        run.Step();
        const Vector3 s = hull.GetTransform().LocalScale();
        const float grow = s.x / kRestScale.x;
        // x and z by the same factor, the height axis left alone, up exactly as the hull rises.
        EXPECT_FLOAT_EQ(s.z / kRestScale.z, grow) << frame;
        EXPECT_EQ(s.y, kRestScale.y) << frame;
        const float height = hull.GetTransform().LocalPosition().y - 0.1f;
        EXPECT_NEAR((grow - 1) / b.swell, height / b.amplitude, 1e-3f) << frame;
        largest = std::max(largest, grow);
        smallest = std::min(smallest, grow);
    }
    EXPECT_NEAR(largest, 1 + b.swell, 1e-4f);
    EXPECT_NEAR(smallest, 1 - b.swell, 1e-4f);

    b.SetEnabled(false);
    EXPECT_EQ(hull.GetTransform().LocalScale(), kRestScale);
    run.Step(10);
    EXPECT_EQ(hull.GetTransform().LocalScale(), kRestScale);
}

TEST_F(BuoyancyFixture, TheHullLeansOutToTheSideItRollsTo) {
    auto& b = boat.AddComponent<Buoyancy>();
    b.deckHeight = 0.8f;
    float widest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        run.Step();
        // The child faces backwards (yaw 180), so its own -x side is the boat's +x.
        const float lean = hull.GetTransform().LocalPosition().x;
        EXPECT_NEAR(lean, b.deckHeight * std::sin(Roll() * kDeg2Rad), 1e-4f) << frame;
        widest = std::max(widest, std::fabs(lean));
    }
    EXPECT_NEAR(widest, b.deckHeight * std::sin(b.rollDegrees * kDeg2Rad), 1e-3f);
    b.SetEnabled(false);
    EXPECT_EQ(hull.GetTransform().LocalPosition(), Vector3(0, 0.1f, 0.2f));
}

TEST_F(BuoyancyFixture, ZeroSwellAndDeckHeightKeepThePictureStill) {
    auto& b = boat.AddComponent<Buoyancy>();
    b.swell = 0;
    b.deckHeight = 0;
    for (int frame = 0; frame < 60; ++frame) {
        run.Step();
        EXPECT_EQ(hull.GetTransform().LocalScale(), kRestScale) << frame;
        EXPECT_EQ(hull.GetTransform().LocalPosition().x, 0.0f) << frame;
    }
}

// Without a picture the child stays put and owes its pose; settling puts it bit for bit where
// the same frames with pictures put it, so a hash of the scene does not depend on pictures.
TEST_F(BuoyancyFixture, WithoutPicturesThePoseIsOwedAndSettlesExactlyWhereFramesWouldPutIt) {
    auto& b = boat.AddComponent<Buoyancy>();
    const Transform& t = hull.GetTransform();
    const Vector3 restPosition = t.LocalPosition();
    const Quaternion restRotation = t.LocalRotation();
    auto bits = [](const auto& v) {
        std::vector<unsigned char> out(sizeof v);
        std::memcpy(out.data(), &v, sizeof v);
        return out;
    };
    run.Step(47);
    const auto position = bits(t.LocalPosition()), rotation = bits(t.LocalRotation()),
               scale = bits(t.LocalScale());
    EXPECT_FALSE(b.OwesPose());

    b.SetEnabled(false);  // back to rest, and bobbing starts over
    b.SetEnabled(true);
    run.Platform().SetDrawFrames(false);
    run.Step(47);
    EXPECT_TRUE(b.OwesPose());
    EXPECT_EQ(t.LocalPosition(), restPosition);
    EXPECT_EQ(t.LocalRotation(), restRotation);
    Buoyancy::SettlePoses();
    EXPECT_FALSE(b.OwesPose());
    EXPECT_EQ(bits(t.LocalPosition()), position);
    EXPECT_EQ(bits(t.LocalRotation()), rotation);
    EXPECT_EQ(bits(t.LocalScale()), scale);

    // Switched off while owing, the child is at rest and owes nothing; with pictures back on,
    // every frame poses it again.
    run.Step(5);
    b.SetEnabled(false);
    EXPECT_FALSE(b.OwesPose());
    EXPECT_EQ(t.LocalPosition(), restPosition);
    b.SetEnabled(true);
    run.Platform().SetDrawFrames(true);
    run.Step(3);
    EXPECT_FALSE(b.OwesPose());
    EXPECT_NE(t.LocalPosition(), restPosition);
}
