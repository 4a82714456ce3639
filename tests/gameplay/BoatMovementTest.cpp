// A boat through the real engine: its heading class, its straight step, the bounce, the exit
// course it takes from a marker, and its removal once it has passed the last waypoint.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ads/AdsManager.h"
#include "engine/Assets.h"
#include "engine/Buoyancy.h"
#include "engine/Logger.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "flow/GameManager.h"
#include "gameplay/PathMove.h"
#include "sound/SoundManager.h"
#include "tests/gameplay/BoardFixture.h"

using namespace engine;
using boardtest::BoardTest;

namespace {
constexpr float kEps = 1e-4f;

// Whether the sound manager has a live channel for a cue's clip.
bool CuePlayed(const char* clip) {
    return Velkor::Sound::SoundManager::GetSoundAudio(Assets::Load<AudioClip>(clip)) != nullptr;
}

bool Near(Vector3 a, Vector3 b, float eps = kEps) {
    return Vector3::Distance(a, b) <= eps;
}

// Steps until the sailing boat stops; its position at the contact (where it was when the physics
// saw the overlap, before its push back began), or none if it never stops.
std::optional<Vector3> SailUntilStopped(engine::HeadlessRun& run, BoatMovement& boat,
                                        int maxFrames = 200) {
    for (int i = 0; i < maxFrames && boat.isMove; ++i) {
        const Vector3 before = boat.GetTransform().Position();
        run.Step();
        if (!boat.isMove) return before;
    }
    return std::nullopt;
}
}  // namespace

TEST_F(BoardTest, TheHeadingClassComesFromTheExactYaw) {
    struct Case {
        float yaw;
        Direction asset;
        Direction expected;
    };
    const Case cases[] = {
        {0, Direction::Vertical, Direction::Horizontal},
        {180, Direction::Vertical, Direction::Horizontal},
        {90, Direction::Horizontal, Direction::Vertical},
        {270, Direction::Horizontal, Direction::Vertical},
        {45, Direction::Horizontal, Direction::Horizontal},
        {45, Direction::Vertical, Direction::Vertical},
        {90.001f, Direction::Horizontal, Direction::Horizontal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        // The heading is read as the component is created, after the asset's settings are set:
        // build it inactive, set the asset's value, then switch it on.
        auto& holder = SceneObject::Create("holder");
        holder.SetActive(false);
        auto& boat = SceneObject::Create("boat");
        boat.GetTransform().SetParent(&holder.GetTransform());
        boat.GetTransform().SetEulerAngles({0, c.yaw, 0});
        auto& movement = boat.AddComponent<BoatMovement>();
        movement.direction = c.asset;
        holder.SetActive(true);
        EXPECT_EQ(movement.direction, c.expected);
    }
}

TEST_F(BoardTest, ASailingBoatNeverStepsMoreThanOneUnitInAFrame) {
    struct Case {
        float frameTime;
        float expected;  // units moved in one frame at 5 units per second
    };
    const Case cases[] = {{0.1f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f}, {2.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        auto& o = SceneObject::Create("sailor");
        o.GetTransform().SetPosition({2, 0, 3});
        auto& boat = o.AddComponent<BoatMovement>();
        boat.directionMove = {0, 0, 7};  // not of unit length: it is normalised
        boat.isMove = true;
        run.Platform().SetFrameTime(c.frameTime);
        run.Step();  // the frame in which Time::DeltaTime() becomes this frame time
        const Vector3 before = o.GetTransform().Position();
        boat.UpdateStatus();
        EXPECT_NEAR(o.GetTransform().Position().z - before.z, c.expected, kEps);
        EXPECT_EQ(o.GetTransform().Position().x, before.x);
        SceneObject::Destroy(o);
    }
}

TEST_F(BoardTest, ABoatHittingABoatStopsShowsOneEmojiAndSlidesOneUnitBack) {
    Load();
    BoatMovement& a = Boat("Boat A");
    BoatMovement& c = Boat("Boat C");
    const Vector3 cStart = Position("Boat C");
    SwipeBoat("Boat A", kLeft);  // -Z, toward Boat C
    ASSERT_TRUE(a.isMove);
    EXPECT_EQ(a.directionMove, Vector3(0, 0, -1));
    EXPECT_FALSE(a.buoyancy->Enabled());

    auto stopped = SailUntilStopped(run, a);
    ASSERT_TRUE(stopped);
    // The hit: A stopped against C's hull, its direction cleared, one emoji shown (by A only) and
    // an impact on each side.
    const Vector3 hit = *stopped;
    EXPECT_EQ(a.directionMove, Vector3::Zero());
    EXPECT_FALSE(c.isMove);
    EXPECT_EQ(ActiveEmojis(), 1);
    EXPECT_EQ(ActiveEffects("Impact"), 2);
    EXPECT_TRUE(CuePlayed("Sounds/Collision"));
    EXPECT_LE(hit.z - 2.0f * 0.5f - (cStart.z + 1.0f), 1e-3f);  // hulls touch or overlap a step

    // The slide: one unit back (+Z) over 0.2 s of game time, then still.
    run.Step(5);
    const float partway = Position("Boat A").z;
    EXPECT_GT(partway, hit.z);
    EXPECT_LT(partway, hit.z + 1.0f);
    run.Step(7);
    EXPECT_TRUE(Near(Position("Boat A"), hit + Vector3(0, 0, 1), 1e-3f));
    run.Step(30);
    EXPECT_TRUE(Near(Position("Boat A"), hit + Vector3(0, 0, 1), 1e-3f));
    EXPECT_FALSE(a.isMove);
    // The boat that was hit was at rest: its push back went nowhere.
    EXPECT_TRUE(Near(Position("Boat C"), cStart));
    EXPECT_EQ(ActiveEmojis(), 1);
}

// Two obstacles flush with each other: the boat meets both in the same frame. The second contact
// comes with the direction already cleared by the first; it must not cancel the slide back, or
// the boat would rest touching both and, meeting nothing new, sail through them when swiped
// toward them again.
TEST_F(BoardTest, ABoatMeetingTwoThingsAtOnceSlidesBackAndMeetsThemAgain) {
    for (const float perSecond : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(testing::Message() << perSecond << " frames a second");
        run.Platform().SetFrameTime(1.0f / perSecond);
        Load();
        // The pier spans z -6 to -5 across x -1 to 1; the post is flush with its face, in Boat C's
        // lane (x -0.5 to 0.5).
        auto& post = SceneObject::Create("Post");
        post.SetTag("Block");
        post.AddComponent<BoxCollider>().size = {1, 2, 1};
        post.GetTransform().SetPosition({0.5f, 0, -5.5f});
        run.Step();
        BoatMovement& c = Boat("Boat C");
        for (int swipe = 1; swipe <= 2; ++swipe) {
            SCOPED_TRACE(testing::Message() << "swipe " << swipe);
            SwipeBoat("Boat C", kLeft);
            ASSERT_TRUE(c.isMove);
            auto stopped = SailUntilStopped(run, c);
            ASSERT_TRUE(stopped);
            EXPECT_FALSE(c.canMoveToPath);
            EXPECT_EQ(ActiveEmojis(), 1);  // only the first contact sees it sailing
            // It touched the faces at z -5, within a step's overlap.
            EXPECT_LE(stopped->z - 1.0f, -5.0f + 1e-3f);
            EXPECT_GE(stopped->z - 1.0f, -5.0f - 5.0f / perSecond - 1e-3f);
            run.Step(static_cast<int>(perSecond / 2));
            EXPECT_TRUE(Near(Position("Boat C"), *stopped + Vector3(0, 0, 1), 1e-3f));
            EXPECT_EQ(c.directionMove, Vector3::Zero());
            run.Step(static_cast<int>(perSecond));  // the emoji is taken back
        }
    }
}

TEST_F(BoardTest, ABoatHittingAnObstacleBouncesBack) {
    Load();
    BoatMovement& c = Boat("Boat C");
    SwipeBoat("Boat C", kLeft);  // -Z, toward the pier
    ASSERT_TRUE(c.isMove);
    auto stopped = SailUntilStopped(run, c);
    ASSERT_TRUE(stopped);
    const Vector3 hit = *stopped;
    EXPECT_EQ(ActiveEmojis(), 1);
    EXPECT_EQ(ActiveEffects("Impact"), 1);
    run.Step(20);
    EXPECT_TRUE(Near(Position("Boat C"), hit + Vector3(0, 0, 1), 1e-3f));
    EXPECT_EQ(c.directionMove, Vector3::Zero());
}

TEST_F(BoardTest, TheBobbingComesBackHalfASecondAfterTheBoatComesToRest) {
    Load();
    BoatMovement& c = Boat("Boat C");
    ASSERT_TRUE(c.buoyancy);
    EXPECT_TRUE(c.buoyancy->Enabled());
    SwipeBoat("Boat C", kLeft);
    EXPECT_FALSE(c.buoyancy->Enabled());
    ASSERT_TRUE(StepUntil([&] { return !c.isMove; }, 120));
    const double restedAt = Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return c.buoyancy->Enabled(); }, 120));
    const double after = Time::GameTime() - restedAt;
    EXPECT_GE(after, 0.5 - 1e-6);
    EXPECT_LE(after, 0.5 + 2.5 / 60.0);
}

TEST_F(BoardTest, OneBoatFromSwipeToRemoval) {
    Load();
    BoatMovement& a = Boat("Boat A");
    Ref<BoatMovement> ref(a);
    auto* east = SceneObject::Find("East Course")->GetComponent<PathMove>();
    ASSERT_EQ(east->waypoints.size(), 3u);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->countComplete = 0;

    SwipeBoat("Boat A", kRight);
    ASSERT_TRUE(a.isMove);
    EXPECT_EQ(a.directionMove, Vector3(0, 0, 1));

    // The course marker hands over its own list.
    ASSERT_TRUE(StepUntil([&] { return !a.Waypoints().empty(); }, 200));
    EXPECT_EQ(&a.Waypoints(), &east->waypoints);
    EXPECT_TRUE(a.isMove);
    EXPECT_FALSE(a.canMoveToPath);

    // Leaving the harbour: onto the course, a coin, the horn and the engine, no more collisions.
    ASSERT_TRUE(StepUntil([&] { return a.canMoveToPath; }, 200));
    EXPECT_FALSE(a.isMove);
    EXPECT_EQ(a.lastWaypointIndex, 2);
    EXPECT_EQ(a.targetWaypoint, east->waypoints[0]);
    EXPECT_FALSE(a.collider->Enabled());
    EXPECT_EQ(ActiveEffects("Coin"), 1);
    EXPECT_EQ(a.source->OneShotCount(), 2u);
    EXPECT_TRUE(CuePlayed("Sounds/Coin"));
    EXPECT_GT(Position("Boat A").z, 6.0f);

    // The course, waypoint by waypoint, and the finish on the way.
    std::vector<SceneObject*> visited;
    bool finished = false;
    int frames = 0;
    while (ref && frames++ < 400) {
        if (visited.empty() || visited.back() != a.targetWaypoint.Get())
            visited.push_back(a.targetWaypoint.Get());
        if (ActiveEffects("EmojiHappy") == 1 && ActiveEffects("Firework") == 1) finished = true;
        run.Step();
    }
    ASSERT_FALSE(ref) << "the boat is still there after its course";
    EXPECT_TRUE(finished);
    EXPECT_TRUE(CuePlayed("Sounds/Firework"));
    EXPECT_EQ(visited,
              (std::vector<SceneObject*>{east->waypoints[0].Get(), east->waypoints[1].Get(),
                                         east->waypoints[2].Get()}));
    EXPECT_EQ(manager->countComplete, 1);
    EXPECT_EQ(Board().boatMovements.size(), 2u);
    EXPECT_EQ(SceneObject::Find("Boat A"), nullptr);
    run.Step(30);
    EXPECT_EQ(manager->countComplete, 1);  // counted once
}

TEST_F(BoardTest, TheBoatListedAfterAnExitingOneSkipsThatFrameOnly) {
    Load();
    BoatMovement& a = Boat("Boat A");
    BoatMovement& c = Boat("Boat C");
    Ref<BoatMovement> aRef(a);
    SwipeBoat("Boat A", kRight);
    run.Step(20);
    SwipeBoat("Boat C", kRight);  // C sails behind A and is listed after it
    ASSERT_TRUE(c.isMove);
    Vector3 last = Position("Boat C");
    int frames = 0;
    bool checked = false;
    while (frames++ < 600) {
        run.Step();
        const Vector3 now = Position("Boat C");
        if (!aRef) {
            // A finished its exit in this frame and was removed during the board's walk.
            EXPECT_EQ(now, last) << "the boat after the exiting one moved in its frame";
            run.Step();
            EXPECT_GT(Vector3::Distance(Position("Boat C"), now), 0.05f);
            checked = true;
            break;
        }
        ASSERT_TRUE(c.isMove || c.canMoveToPath);
        EXPECT_GT(Vector3::Distance(now, last), 0.05f) << "frame " << frames;
        last = now;
    }
    EXPECT_TRUE(checked);
}

TEST_F(BoardTest, AfterLeavingTheHarbourABoatCrossesObstaclesAndCannotBeSelected) {
    Load();
    BoatMovement& a = Boat("Boat A");
    SwipeBoat("Boat A", kRight);
    ASSERT_TRUE(StepUntil([&] { return a.canMoveToPath; }, 200));
    // A rock across its course now: the boat sails on.
    auto& rock = SceneObject::Create("Late rock");
    rock.SetTag("Block");
    rock.AddComponent<BoxCollider>().size = {3, 2, 3};
    rock.GetTransform().SetPosition(Position("Boat A") + Vector3(0, 0, 1));
    run.Step(3);
    EXPECT_TRUE(a.canMoveToPath);
    EXPECT_EQ(ActiveEmojis(), 0);
    // A touch that begins on it selects nothing: the selection stays on A from its swipe, and a
    // swipe on it now gives it no direction.
    Board().boatMovement = nullptr;
    SwipeBoat("Boat A", kLeft);
    EXPECT_FALSE(Board().boatMovement);
    EXPECT_TRUE(a.canMoveToPath);
    EXPECT_FALSE(a.isMove);
}

TEST_F(BoardTest, SetMoveToPathTwiceShowsOneCoinAndPlaysTheSoundsOnce) {
    Load();
    BoatMovement& b = Boat("Boat B");
    b.lastWaypointIndex = 0;
    b.SetMoveToPath();
    b.SetMoveToPath();
    EXPECT_TRUE(b.canMoveToPath);
    EXPECT_EQ(ActiveEffects("Coin"), 1);
    EXPECT_EQ(b.source->OneShotCount(), 2u);
}

TEST_F(BoardTest, ABoatThatLeavesWithoutACourseCountsAsAnExitAtOnce) {
    Load();
    BoatMovement& b = Boat("Boat B");
    Ref<BoatMovement> ref(b);
    SceneObject::Destroy(*SceneObject::Find("West Course"));  // nothing to pick up on its way
    run.Step();
    GameManager::Instance()->countComplete = 0;
    LogCapture log;
    SwipeBoat("Boat B", kUp);  // -X, out of the harbour
    ASSERT_TRUE(b.isMove);
    ASSERT_TRUE(StepUntil([&] { return !ref; }, 300));
    EXPECT_EQ(GameManager::Instance()->countComplete, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Boat B left the harbour without a course"), 1);
    EXPECT_LT(Position("Boat A").z, 0.01f);  // nobody else moved
}

TEST_F(BoardTest, ABoatInASceneWithoutABoardLeavesWithoutMakingOne) {
    Load();
    SceneObject::Destroy(*SceneObject::Find("Board"));
    run.Step();
    ASSERT_TRUE(LevelManager::IsNull());
    BoatMovement& a = Boat("Boat A");
    a.directionMove = {0, 0, 1};
    a.isMove = true;
    // Without a board nothing steps the boat; the test does, once a frame, out along the east
    // course to its end.
    for (int frame = 0; frame < 600 && !a.HasLeft(); ++frame) {
        a.UpdateStatus();
        run.Step();
    }
    ASSERT_TRUE(a.HasLeft());
    // No board was made to show the coin or the firework, and so no ads manager for a board's
    // start; no game manager was made to count the exit.
    EXPECT_EQ(SceneObject::FindObjectOfType<LevelManager>(true), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<AdsManager>(true), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<GameManager>(true), nullptr);
    EXPECT_EQ(ActiveEffects("Coin"), 0);
}
