// The board: the per-frame walk, selection by the touch that begins on a boat, the swipe test and
// the choice of direction by the board's own axes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Buoyancy.h"
#include "engine/Errors.h"
#include "gameplay/ExitCounter.h"
#include "tests/gameplay/BoardFixture.h"

using namespace engine;
using boardtest::BoardTest;

namespace {
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

// An exit counter that writes down, for each exit, what the board's list held at that moment.
class ListRecorder : public ExitCounter {
  public:
    explicit ListRecorder(LevelManager& board) : board_(board) {}
    void CountExit() override {
        std::vector<std::string> names;
        for (const auto& b : board_.boatMovements) names.push_back(b ? b->Owner().Name() : "-");
        lists.push_back(names);
    }
    std::vector<std::vector<std::string>> lists;

  private:
    LevelManager& board_;
};
}  // namespace

TEST_F(BoardTest, TheDirectionFollowsTheHeadingClassTheAngleAndTheBoardsAxes) {
    struct Case {
        Direction direction;
        float angle;
        int forward;  // the direction given as multiples of the board's forward and right axes
        int right;
    };
    // For Horizontal, angles strictly between -90 and 90 give the board's forward and the rest its
    // reverse. For Vertical, the rows strictly between 0 and 180 give minus right, while 0, 180
    // and the negative angles give plus right. The rows at 89.9, 90, 0.1 and 179.9 pin down which
    // side each boundary falls on.
    const Case cases[] = {
        {Direction::Horizontal, 0, 1, 0},      {Direction::Horizontal, 89.9f, 1, 0},
        {Direction::Horizontal, -89.9f, 1, 0}, {Direction::Horizontal, 90, -1, 0},
        {Direction::Horizontal, -90, -1, 0},   {Direction::Horizontal, 180, -1, 0},
        {Direction::Horizontal, -180, -1, 0},  {Direction::Vertical, 0, 0, 1},
        {Direction::Vertical, 0.1f, 0, -1},    {Direction::Vertical, 90, 0, -1},
        {Direction::Vertical, 179.9f, 0, -1},  {Direction::Vertical, 180, 0, 1},
        {Direction::Vertical, -90, 0, 1},      {Direction::Vertical, -180, 0, 1},
    };
    // A board turned 30 degrees, and a boat turned otherwise: only the board's axes count.
    auto& boardObject = SceneObject::Create("Board");
    boardObject.GetTransform().SetEulerAngles({0, 30, 0});
    auto& board = boardObject.AddComponent<LevelManager>();
    const Vector3 forward = boardObject.GetTransform().Forward();
    const Vector3 right = boardObject.GetTransform().Right();
    auto& boatObject = SceneObject::Create("boat");
    boatObject.GetTransform().SetEulerAngles({0, 77, 0});
    auto& boat = boatObject.AddComponent<BoatMovement>();
    auto& bob = boatObject.AddComponent<Buoyancy>();
    // One frame lets the components start before the test sets their fields by hand.
    run.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.direction) << " at " << c.angle);
        boat.direction = c.direction;
        // A boat already under way takes no new direction, so every row must begin with it at
        // rest. Its bobbing is switched on again so that the check below sees the call switch it
        // off.
        boat.isMove = false;
        bob.SetEnabled(true);
        board.boatMovement = &boat;
        board.swipeAngle = c.angle;
        board.SetDirectionMove();
        // With the board turned 30 degrees its forward is about (0.5, 0, 0.866), so Horizontal at
        // 180 must give about (-0.5, 0, -0.866), whatever the boat's own 77 degrees.
        const Vector3 expected =
            forward * static_cast<float>(c.forward) + right * static_cast<float>(c.right);
        EXPECT_TRUE(Near(boat.directionMove, expected)) << boat.directionMove;
        EXPECT_TRUE(Near(board._directionMove, expected));
        EXPECT_TRUE(boat.isMove);
        EXPECT_FALSE(bob.Enabled());
    }
    // The boat is put back at rest so that the exception comes from the heading class and not from
    // anything the last row left behind.
    boat.isMove = false;
    boat.direction = static_cast<Direction>(2);
    EXPECT_THROW(board.SetDirectionMove(), ArgumentOutOfRangeException);
}

TEST_F(BoardTest, ASwipeMustExceedTheThresholdOnOneAxis) {
    struct Case {
        float resist;
        Vector2 from, to;
        bool accepted;
        float angle;
    };
    // Each axis is tested by itself and one is enough: 0.05 by 0.2 passes on its height and has
    // the angle atan2(0.2, 0.05) = 75.96. The threshold rows use 0.125 because it and these
    // coordinates are exact in binary, so the difference truly equals the threshold and shows that
    // the comparison is strict.
    const Case cases[] = {
        {0.1f, {0.5f, 0.5f}, {0.55f, 0.7f}, true, 75.96f},      // 0.05 by 0.2
        {0.1f, {0.5f, 0.5f}, {0.55f, 0.55f}, false, 0},         // 0.05 by 0.05
        {0.1f, {0.5f, 0.5f}, {0.39f, 0.5f}, true, 180.0f},      // 0.11 to the left
        {0.1f, {0.5f, 0.5f}, {0.45f, 0.3f}, true, -104.04f},    // down and a little left
        {0.125f, {0.5f, 0.5f}, {0.625f, 0.5f}, false, 0},       // exactly the threshold
        {0.125f, {0.5f, 0.5f}, {0.5f, 0.375f}, false, 0},       // exactly, the other axis
        {0.125f, {0.5f, 0.5f}, {0.5f, 0.3749f}, true, -90.0f},  // just past it
    };
    auto& boardObject = SceneObject::Create("Board");
    auto& board = boardObject.AddComponent<LevelManager>();
    auto& boatObject = SceneObject::Create("boat");
    auto& boat = boatObject.AddComponent<BoatMovement>();
    run.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        boat.isMove = false;
        board.swipeResist = c.resist;
        board.boatMovement = &boat;
        // No swipe can have the angle 1234, so finding it unchanged proves that a rejected swipe
        // leaves the stored angle alone.
        board.swipeAngle = 1234;
        board.firstTouchPosition = c.from;
        board.finalTouchPosition = c.to;
        // An accepted swipe goes on from the angle to setting the boat off, which is why isMove
        // tells whether it was accepted.
        board.CalculateAngle();
        EXPECT_EQ(boat.isMove, c.accepted);
        if (c.accepted) {
            EXPECT_NEAR(board.swipeAngle, c.angle, 0.01f);
        } else {
            EXPECT_EQ(board.swipeAngle, 1234);
        }
    }
}

TEST_F(BoardTest, ATapSelectsARestingBoatWithoutMovingIt) {
    Load();
    BoatMovement& b = Boat("Boat B");
    const Vector3 start = Position("Boat B");
    // A drag of zero presses and releases at the same point, so the boat is selected while neither
    // axis passes the swipe threshold.
    Swipe(start, {0, 0});
    EXPECT_EQ(Board().boatMovement.Get(), &b);
    EXPECT_FALSE(b.isMove);
    run.Step(10);
    EXPECT_EQ(Position("Boat B"), start);
    // The touch positions are viewport coordinates of the boat's place on the screen.
    const Vector3 v = Camera::Main()->WorldToViewportPoint(start);
    EXPECT_NEAR(Board().firstTouchPosition.x, v.x, 1e-3f);
    EXPECT_NEAR(Board().firstTouchPosition.y, v.y, 1e-3f);
    EXPECT_EQ(Board().finalTouchPosition, Board().firstTouchPosition);
}

// A touch steers only the boat it began on: a swipe that begins on open water or on a boat that
// is moving moves nothing, whichever boat was touched before.
TEST_F(BoardTest, ATouchThatBeginsOffAnyRestingBoatSteersNothing) {
    Load();
    BoatMovement& a = Boat("Boat A");
    BoatMovement& b = Boat("Boat B");
    BoatMovement& c = Boat("Boat C");
    Swipe(Position("Boat C"), {0, 0});  // a tap on C: C is the selection
    ASSERT_EQ(Board().boatMovement.Get(), &c);
    for (Vector2 way : {kLeft, kRight, kUp, kDown}) {
        SCOPED_TRACE(testing::Message() << "on water " << way.x << "," << way.y);
        Swipe({-8, 0, -4}, way);
        EXPECT_FALSE(Board().boatMovement) << "a touch on water keeps a selection";
        for (BoatMovement* boat : {&a, &b, &c}) EXPECT_FALSE(boat->isMove) << boat->Owner().Name();
    }
    // A: at rest, selected by a tap; then a swipe that begins on B while B sails.
    SwipeBoat("Boat B", kDown);  // B sails +X toward the rock
    ASSERT_TRUE(b.isMove);
    Swipe(Position("Boat A"), {0, 0});
    ASSERT_EQ(Board().boatMovement.Get(), &a);
    Swipe(Position("Boat B"), kRight);
    EXPECT_FALSE(a.isMove) << "a swipe that began on a moving boat steered the one touched before";
    EXPECT_EQ(b.directionMove, Vector3(1, 0, 0));
    EXPECT_FALSE(Board().boatMovement);
}

TEST_F(BoardTest, ASwipeDoesNotReSteerABoatThatIsMoving) {
    Load();
    BoatMovement& b = Boat("Boat B");
    SwipeBoat("Boat B", kDown);
    ASSERT_EQ(b.directionMove, Vector3(1, 0, 0));
    Swipe(Position("Boat B"), kUp);  // a swipe on B itself while it sails
    EXPECT_EQ(b.directionMove, Vector3(1, 0, 0));
    // Steered by hand while sailing, and on its course (set by hand, without a frame, so that it
    // does not finish its exit).
    Board().boatMovement = &b;
    Board().swipeAngle = 90;
    Board().SetDirectionMove();
    EXPECT_EQ(b.directionMove, Vector3(1, 0, 0));
    b.isMove = false;
    b.canMoveToPath = true;
    Board().SetDirectionMove();
    EXPECT_FALSE(b.isMove);
}

TEST_F(BoardTest, ASwipeForADestroyedSelectionDoesNothing) {
    Load();
    Swipe(Position("Boat B"), {0, 0});
    ASSERT_TRUE(Board().boatMovement);
    SceneObject::Destroy(Boat("Boat B").Owner());
    run.Step();
    EXPECT_FALSE(Board().boatMovement);
    Board().swipeAngle = 90;
    Board().SetDirectionMove();
    Swipe({-8, 0, -4}, kUp);
    for (auto& boat : Board().boatMovements)
        if (boat) {
            EXPECT_FALSE(boat->isMove);
        }
}

TEST_F(BoardTest, ACancelledTouchIsNoSwipe) {
    Load();
    BoatMovement& c = Boat("Boat C");
    auto& p = run.Platform();
    const Vector2 from = ScreenOf(Position("Boat C"));
    // The touch is driven by hand because it has to end in a cancel, where a swipe ends in a
    // release. Stepping after each event gives press, move and cancel a frame of their own.
    p.PointerDown(from);
    run.Step();
    p.PointerMove(from + Vector2(-300, 0));
    run.Step();
    p.PushEvent(
        PlatformEvent::Pointer(PlatformEvent::Type::PointerCancel, from + Vector2(-300, 0)));
    run.Step(2);
    // The selection is made when the touch begins, so the cancel does not undo it; only the
    // steering is dropped.
    EXPECT_EQ(Board().boatMovement.Get(), &c);
    EXPECT_FALSE(c.isMove);
}

TEST_F(BoardTest, BoatsThatFinishInOneWalkAreCountedAfterItEachOnceAndTheNextBoatWaits) {
    auto& board = SceneObject::Create("Board").AddComponent<LevelManager>();
    std::vector<BoatMovement*> boats;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        auto& o = SceneObject::Create(name);
        o.GetTransform().SetPosition({0, 0, static_cast<float>(boats.size()) * 3});
        boats.push_back(&o.AddComponent<BoatMovement>());
        board.boatMovements.push_back(boats.back());
    }
    auto recorder = std::make_shared<ListRecorder>(board);
    ExitCounter::Install(recorder);
    run.Step();
    // A and C are at the end of an empty course, so they finish at their next step; the others
    // sail toward +X.
    for (int i : {0, 2}) {
        boats[static_cast<std::size_t>(i)]->canMoveToPath = true;
        boats[static_cast<std::size_t>(i)]->lastWaypointIndex = -1;
    }
    for (int i : {1, 3, 4}) {
        boats[static_cast<std::size_t>(i)]->directionMove = {1, 0, 0};
        boats[static_cast<std::size_t>(i)]->isMove = true;
    }
    Ref<BoatMovement> a(*boats[0]), c(*boats[2]);
    std::vector<Vector3> before;
    for (auto* b : boats) before.push_back(b->GetTransform().Position());
    run.Step();

    // Both exits counted once, after the walk: the list already holds neither.
    const std::vector<std::string> remaining{"B", "D", "E"};
    EXPECT_EQ(recorder->lists, (std::vector<std::vector<std::string>>{remaining, remaining}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    // B and D, listed right after a boat that finished, waited; E did not.
    EXPECT_EQ(boats[1]->GetTransform().Position(), before[1]);
    EXPECT_EQ(boats[3]->GetTransform().Position(), before[3]);
    EXPECT_GT(boats[4]->GetTransform().Position().x, before[4].x);
    run.Step();
    EXPECT_GT(boats[1]->GetTransform().Position().x, before[1].x);
    EXPECT_GT(boats[3]->GetTransform().Position().x, before[3].x);
    EXPECT_EQ(recorder->lists.size(), 2u);
}
