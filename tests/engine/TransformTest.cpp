// Where objects are: local and world placement through the parent chain, Euler angles that read
// back exactly as set (the game compares yaws with ==), and parenting that keeps world placement.
#include "engine/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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

namespace {

// The world placement composed afresh from the local values, as a walk up the parents does it.
Vector3 FreshPosition(const Transform& t) {
    return t.Parent() ? t.Parent()->TransformPoint(t.LocalPosition()) : t.LocalPosition();
}
Quaternion FreshRotation(const Transform& t) {
    return t.Parent() ? (FreshRotation(*t.Parent()) * t.LocalRotation()).Normalized()
                      : t.LocalRotation();
}
Vector3 FreshScale(const Transform& t) {
    return t.Parent() ? Vector3::Scale(FreshScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// World values are kept between reads; after any change anywhere in a chain every level reads
// bit for bit what a fresh walk up the parents gives, and the change marks say who may have
// changed: everything below a change, the turn mark only below a turn, and nothing for a write
// of the value already there.
TEST_F(TransformFixture, KeptWorldValuesMatchAFreshWalkAndChangeMarksFollowChanges) {
    Transform& root = Make("root");
    Transform& mid = Make("mid");
    Transform& leaf = Make("leaf");
    Transform& other = Make("other");
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    root.SetPosition({1, 2, 3});
    mid.SetLocalPosition({0.5f, 0, -2});
    mid.SetLocalEulerAngles({0, 30, 0});
    leaf.SetLocalPosition({0.1f, 0.2f, 0.3f});
    leaf.SetLocalScale({2, 1, 0.5f});
    Transform* const chain[] = {&root, &mid, &leaf};

    struct Step {
        const char* name;
        std::function<void()> change;
        bool moved[3];   // which of root, mid, leaf may have moved
        bool turned[3];  // which may have turned or changed scale
    };
    const Step steps[] = {
        {"nothing", [] {}, {false, false, false}, {false, false, false}},
        {"the root moves",
         [&] {
             root.SetPosition({4, 0, -1});
         },
         {true, true, true},
         {false, false, false}},
        {"the middle turns",
         [&] {
             mid.SetLocalEulerAngles({10, 75, 5});
         },
         {false, true, true},
         {false, true, true}},
        {"the root scales",
         [&] {
             root.SetLocalScale({1.5f, 1, 3});
         },
         {true, true, true},
         {true, true, true}},
        {"the leaf moves in world space",
         [&] {
             leaf.SetPosition({7, 1, 7});
         },
         {false, false, true},
         {false, false, false}},
        {"the leaf turns",
         [&] { leaf.SetRotation(Quaternion::Euler(0, 200, 0)); },
         {false, false, true},
         {false, false, true}},
        {"the same position again",
         [&] { mid.SetLocalPosition(mid.LocalPosition()); },
         {false, false, false},
         {false, false, false}},
        {"the middle goes under another parent",
         [&] { mid.SetParent(&other); },
         {false, true, true},
         {false, true, true}},
        {"the new parent turns",
         [&] {
             other.SetEulerAngles({0, 45, 0});
         },
         {false, true, true},
         {false, true, true}},
        {"the middle is set free",
         [&] { mid.SetParent(nullptr, false); },
         {false, true, true},
         {false, true, true}},
        {"back under the root",
         [&] { mid.SetParent(&root, false); },
         {false, true, true},
         {false, true, true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        std::uint64_t marks[3], turns[3];
        for (int i = 0; i < 3; ++i) {
            (void)chain[i]->Position();  // read, so the kept values are fresh before the change
            marks[i] = chain[i]->ChangeMark();
            turns[i] = chain[i]->TurnMark();
        }
        s.change();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chain[i]->ChangeMark() != marks[i], s.moved[i] || s.turned[i]);
            EXPECT_EQ(chain[i]->TurnMark() != turns[i], s.turned[i]);
            EXPECT_TRUE(SameBits(chain[i]->Position(), FreshPosition(*chain[i])))
                << chain[i]->Position() << " fresh " << FreshPosition(*chain[i]);
            EXPECT_TRUE(SameBits(chain[i]->Rotation(), FreshRotation(*chain[i])));
            EXPECT_TRUE(SameBits(chain[i]->LossyScale(), FreshScale(*chain[i])));
        }
    }
}

// Only the leaf of a chain is read between changes, so the changed ancestor itself is never read
// again: every later change above must still reach the leaf's kept values and its change mark.
TEST_F(TransformFixture, ALeafReadAloneFollowsEveryLaterChangeAbove) {
    struct Case {
        const char* name;
        int changed;  // 0: the root, 1: the middle
        std::function<void(Transform&, int)> change;
    };
    const Case cases[] = {
        {"the root moves", 0,
         [](Transform& t, int k) {
             t.SetLocalPosition({1.0f + k, 0, 2.0f * k});
         }},
        {"the middle moves", 1,
         [](Transform& t, int k) {
             t.SetLocalPosition({0, 0.5f * k, 3.0f - k});
         }},
        {"the root turns", 0,
         [](Transform& t, int k) {
             t.SetLocalEulerAngles({0, 20.0f + 35.0f * k, 0});
         }},
        {"the middle scales", 1,
         [](Transform& t, int k) {
             t.SetLocalScale({1.0f + k, 1, 2.0f - 0.25f * k});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& root = Make("root");
        Transform& mid = Make("mid");
        Transform& leaf = Make("leaf");
        mid.SetParent(&root);
        leaf.SetParent(&mid);
        mid.SetLocalPosition({0.5f, 0, -2});
        leaf.SetLocalPosition({0.1f, 0.2f, 0.3f});
        Transform& changed = c.changed == 0 ? root : mid;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            (void)leaf.Position();
            (void)leaf.Rotation();
            const std::uint64_t mark = leaf.ChangeMark();
            c.change(changed, k + 1);
            EXPECT_NE(leaf.ChangeMark(), mark);
            EXPECT_TRUE(SameBits(leaf.Position(), FreshPosition(leaf)))
                << leaf.Position() << " fresh " << FreshPosition(leaf);
            EXPECT_TRUE(SameBits(leaf.Rotation(), FreshRotation(leaf)));
            EXPECT_TRUE(SameBits(leaf.LossyScale(), FreshScale(leaf)));
        }
    }
}
