// The ghost swipe, on the game's own levels: a boat is swiped into something and bounces, then
// the player swipes on open water (a near miss, as happens with small boats on a phone). Nothing
// may move: the touch began on no boat, so it steers none, whichever boat was touched last.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "engine/Tween.h"
#include "engine/physics/Collider.h"
#include "gameplay/Tags.h"
#include "tests/gameplay/BoardFixture.h"

using namespace engine;
using boardtest::BoardTest;

namespace {

class GhostSwipe : public BoardTest, public testing::WithParamInterface<int> {
  protected:
    std::string Level() const { return "Level" + std::to_string(GetParam()); }

    bool Still() {
        for (const auto& ref : Board().boatMovements)
            if (const BoatMovement* b = ref.Get())
                if (b->isMove || b->canMoveToPath) return false;
        return Tween::RunningCount() == 0;
    }

    // The screen swipes that sail a boat along its axis: a Horizontal boat left or right, a
    // Vertical one up or down (by the board's rule for the swipe's angle).
    static std::vector<Vector2> WaysFor(const BoatMovement& boat) {
        if (boat.direction == Direction::Horizontal) return {kLeft, kRight};
        return {kUp, kDown};
    }

    // Loads the level and swipes boats, one at a time from a fresh load, until one bounces and
    // stays in the harbour; its name and the swipe that bounced it, or false when none does.
    bool BounceABoat(std::string& name, Vector2& way) {
        Load(Level());
        const int boats = static_cast<int>(Board().boatMovements.size());
        for (int i = 0; i < boats; ++i) {
            for (int w = 0; w < 2; ++w) {
                if (i || w) Load(Level());
                BoatMovement* boat = Board().boatMovements[static_cast<std::size_t>(i)].Get();
                if (!boat) continue;
                Ref<BoatMovement> ref(*boat);
                way = WaysFor(*boat)[static_cast<std::size_t>(w)];
                name = boat->Owner().Name();
                SwipeBoat(name, way);
                if (!ref || !ref->isMove) continue;
                if (!StepUntil([&] { return Still(); }, 1200)) continue;
                if (ref && !ref->canMoveToPath && !ref->HasLeft()) return true;
            }
        }
        return false;
    }

    // A point of open water inside the harbour, clear of every boat and obstacle by `clear`
    // world units; none when the harbour has no such place.
    std::optional<Vector3> OpenWater(float clear) {
        std::optional<Bounds> harbour;
        std::vector<Bounds> taken;
        for (Collider* c : SceneObject::FindObjectsOfType<Collider>()) {
            if (c->CompareTag(Tags::ParkArena)) harbour = c->GetBounds();
            if (c->CompareTag(Tags::Block)) taken.push_back(c->GetBounds());
        }
        if (!harbour) return std::nullopt;
        const Vector3 lo = harbour->Min(), hi = harbour->Max();
        for (float x = lo.x + clear; x <= hi.x - clear; x += 0.25f)
            for (float z = lo.z + clear; z <= hi.z - clear; z += 0.25f) {
                const Vector3 p{x, harbour->center.y, z};
                bool free = true;
                for (const Bounds& b : taken) {
                    const Vector3 q = b.ClosestPoint(p);
                    if (std::hypot(q.x - p.x, q.z - p.z) < clear) free = false;
                }
                if (free) return p;
            }
        return std::nullopt;
    }
};

}  // namespace

TEST_P(GhostSwipe, ASwipeOnOpenWaterAfterABounceMovesNothing) {
    std::string bounced;
    Vector2 way;
    ASSERT_TRUE(BounceABoat(bounced, way)) << Level() << ": no swipe bounces a boat";
    const std::optional<Vector3> water = OpenWater(0.6f);
    ASSERT_TRUE(water) << Level() << " has no open water to swipe on";

    std::map<std::string, Vector3> before;
    for (const auto& ref : Board().boatMovements)
        if (const BoatMovement* b = ref.Get())
            before[b->Owner().Name()] = Position(b->Owner().Name());
    // The way that bounced it first, then every other way.
    for (Vector2 ghost : {way, kLeft, kRight, kUp, kDown}) {
        SCOPED_TRACE(testing::Message() << "after " << bounced << " bounced, a swipe (" << ghost.x
                                        << ", " << ghost.y << ") on water");
        Swipe(*water, ghost);
        EXPECT_FALSE(Board().boatMovement);
        run.Step(30);
        for (const auto& [name, at] : before) {
            EXPECT_FALSE(Boat(name).isMove) << name << " sails";
            EXPECT_LT(Vector3::Distance(Position(name), at), 1e-4f) << name << " moved";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GhostSwipe, testing::Range(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
