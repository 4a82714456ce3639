// Where objects are: local and world placement through the parent chain, Euler angles that read
// back exactly as set (the game compares yaws with ==), and parenting that keeps world placement.
#include "engine/Transform.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

using namespace engine;

namespace {

// The run is a member, so it starts before a test body creates its first object and ends with the
// test.
struct TransformFixture : ::testing::Test {
    HeadlessRun run;
    Transform& Make(const char* name) { return SceneObject::Create(name).GetTransform(); }
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

// Compares the angle between the two rotations instead of their components, for composed results
// that need not match bit for bit.
void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_LT(Quaternion::Angle(a, b), 1e-2f) << a << " vs " << b;
}

}  // namespace

TEST_F(TransformFixture, EulerAnglesReadBackExactlyAsSet) {
    struct Case {
        Vector3 set, read;
    };
    // Angles read back from 0 up to, but not including, 360: -90 becomes 270, 450 becomes 90 and
    // 360 becomes 0. The fractional cases must return the very float that was set, which angles
    // recomputed from a quaternion could not promise.
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},     {{0, 180, 0}, {0, 180, 0}},     {{0, 270, 0}, {0, 270, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{0, 450, 0}, {0, 90, 0}},      {{0, 360, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}}, {{0, 12.5f, 0}, {0, 12.5f, 0}}, {{0, 0.1f, 0}, {0, 0.1f, 0}},
    };
    Transform& t = Make("boat");
    Transform& parent = Make("board");  // an unrotated parent leaves world angles as set
    Transform& child = Make("child");
    child.SetParent(&parent);
    parent.SetPosition({3, 0, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        t.SetEulerAngles(c.set);
        EXPECT_EQ(t.EulerAngles(), c.read);
        EXPECT_EQ(t.LocalEulerAngles(), c.read);
        t.SetLocalEulerAngles(c.set);
        EXPECT_EQ(t.EulerAngles(), c.read);
        // The parent is moved but not turned, so its position must not disturb the angles: world
        // and local both match exactly.
        child.SetEulerAngles(c.set);
        EXPECT_EQ(child.EulerAngles(), c.read);
        EXPECT_EQ(child.LocalEulerAngles(), c.read);
    }
    // Through a quaternion (no angles remembered), quarter turns still read as whole degrees.
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // SetRotation must replace the angles remembered from the loop above, which ended on a yaw
        // of 0.1.
        t.SetRotation(Quaternion::Euler(0, yaw, 0));
        EXPECT_EQ(t.EulerAngles().y, yaw);
        EXPECT_EQ(t.EulerAngles().x, 0.0f);
        EXPECT_EQ(t.EulerAngles().z, 0.0f);
    }
}

TEST_F(TransformFixture, AnglesUnderARotatedParentAreComposed) {
    Transform& parent = Make("board");
    Transform& child = Make("boat");
    child.SetParent(&parent);
    parent.SetEulerAngles({0, 90, 0});
    child.SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(child.EulerAngles(), Vector3(0, 180, 0));
    child.SetEulerAngles({0, 270, 0});  // a world yaw under a turned parent
    EXPECT_EQ(child.EulerAngles().y, 270.0f);
    EXPECT_EQ(child.LocalEulerAngles().y, 180.0f);
    // Forward at a yaw is (sin yaw, 0, cos yaw), which gives (-1, 0, 0) at 270.
    ExpectNear(child.Forward(), {-1, 0, 0});
}

TEST_F(TransformFixture, WorldPlacementComposesScaleRotationAndPositionOfEveryParent) {
    Transform& root = Make("root");
    Transform& mid = Make("mid");
    Transform& leaf = Make("leaf");
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    root.SetPosition({10, 0, 0});
    root.SetEulerAngles({0, 90, 0});  // local +Z points along world +X, local +X along world -Z
    root.SetLocalScale({2, 2, 2});
    // Worked from the inside out: mid's (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and
    // moved to (12, 0, 0). Leaf is at (1, 0, 1) in root's space, which becomes (2, 0, 2), then (2,
    // 0, -2), then (12, 0, -2).
    mid.SetLocalPosition({0, 0, 1});
    leaf.SetLocalPosition({1, 0, 0});

    ExpectNear(mid.Position(), {12, 0, 0});
    ExpectNear(leaf.Position(), {12, 0, -2});
    ExpectNear(leaf.LossyScale(), {2, 2, 2});
    ExpectNear(root.Forward(), {1, 0, 0});
    ExpectNear(root.Right(), {0, 0, -1});
    ExpectNear(root.Up(), {0, 1, 0});

    leaf.SetPosition({0, 4, 0});  // world in, local kept so that world reads back
    ExpectNear(leaf.Position(), {0, 4, 0});
    ExpectNear(root.InverseTransformPoint(root.TransformPoint({1, 2, 3})), {1, 2, 3});
    // The step follows the world axes. Along leaf's own turned axes it would have ended at (0, 4,
    // -1).
    leaf.Translate({1, 0, 0});
    ExpectNear(leaf.Position(), {1, 4, 0});
}

TEST_F(TransformFixture, ReparentingKeepsTheWorldPlacementUnlessAskedOtherwise) {
    Transform& boat = Make("boat");
    Transform& dock = Make("dock");
    boat.SetPosition({5, 1, 5});
    boat.SetEulerAngles({0, 90, 0});
    boat.SetLocalScale({1, 2, 1});
    dock.SetPosition({1, 0, 1});
    dock.SetEulerAngles({0, 180, 0});
    dock.SetLocalScale({2, 2, 2});

    // The offset from the dock is (4, 1, 4); undoing its half turn gives (-4, 1, -4), and undoing
    // its scale of 2 gives the local (-2, 0.5, -2).
    boat.SetParent(&dock);
    EXPECT_EQ(boat.Parent(), &dock);
    EXPECT_EQ(dock.ChildCount(), 1u);
    EXPECT_EQ(&dock.GetChild(0), &boat);
    EXPECT_TRUE(boat.IsChildOf(dock));
    ExpectNear(boat.Position(), {5, 1, 5});
    EXPECT_EQ(boat.EulerAngles().y, 90.0f);
    ExpectNear(boat.LossyScale(), {1, 2, 1});
    ExpectNear(boat.LocalPosition(), {-2, 0.5f, -2});

    boat.SetParent(nullptr);  // back to the root: still where it was
    ExpectNear(boat.Position(), {5, 1, 5});
    EXPECT_EQ(boat.EulerAngles().y, 90.0f);
    EXPECT_EQ(dock.ChildCount(), 0u);

    boat.SetLocalPosition({1, 0, 0});
    boat.SetParent(&dock, /*worldPositionStays=*/false);  // the local values stay instead
    EXPECT_EQ(boat.LocalPosition(), Vector3(1, 0, 0));
    // The kept (1, 0, 0) is doubled, turned by 180 to (-2, 0, 0) and added to the dock's (1, 0,
    // 1). The kept yaw of 90 adds to the dock's 180 to make 270.
    ExpectNear(boat.Position(), {-1, 0, 1});
    ExpectSameRotation(boat.Rotation(), Quaternion::Euler(0, 270, 0));
    EXPECT_EQ(&boat.Root(), &dock);
}

TEST_F(TransformFixture, AnObjectCannotBecomeItsOwnAncestor) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    b.SetParent(&a);
    // Both calls would close a loop, and a walk up the parents would then never reach a root. They
    // are refused without an exception and leave the tree as it was.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.ChildCount(), 1u);
}
