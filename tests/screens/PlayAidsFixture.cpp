/*
 * Plays real levels by simulated drags while a puzzle model of the same harbour picks the swipes
 * and predicts their outcomes. Capture fills the boat list that the poses, the model state and the
 * drags all read, so it must run after each level load and before any of them. Boats are matched
 * by index between that list and the model, so both must keep the same order. A swipe chosen on
 * the model becomes a world-space drag, and the engine is then stepped until the board is still
 * and can be read again.
 */
#include "tests/screens/PlayAidsFixture.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/HeadlessTouches.h"
#include "engine/Tween.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "puzzle/Solver.h"

namespace screenstest {

namespace {
// How far a drag goes on the water (world units), over how many frames.
constexpr float kDrag = 3.0f;
constexpr int kDragFrames = 4;

// Gives the positive direction of a boat's axis, the one that way = 1 means. A Row boat with way
// -1 is dragged by (0, 0, -3).
engine::Vector3 AxisOf(const puzzle::Boat& b) {
    return b.axis == puzzle::Axis::Row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
}
}  // namespace

void PrintTo(const Pose& p, std::ostream* os) {
    if (p.gone) {
        *os << "gone";
        return;
    }
    *os << "(" << p.position.x << ", " << p.position.y << ", " << p.position.z << ") facing ("
        << p.rotation.x << ", " << p.rotation.y << ", " << p.rotation.z << ", " << p.rotation.w
        << ")";
}

LevelSession& PlayAidsTest::Session() {
    LevelSession* s = LevelSession::Find();
    if (!s) throw std::runtime_error("no LevelSession in " + ActiveScene());
    return *s;
}

void PlayAidsTest::Capture() {
    LevelManager* board = LevelManager::Find();
    if (!board) throw std::runtime_error("no board in " + ActiveScene());
    boats = board->boatMovements;
}

const puzzle::Harbour& PlayAidsTest::Model() const {
    return HarbourModel::ForScene(engine::SceneManager::ActiveScene().Name());
}

puzzle::State PlayAidsTest::ModelState() const {
    return HarbourModel::ReadBoard(Model(), boats);
}

Poses PlayAidsTest::PosesNow() const {
    Poses out;
    for (const auto& ref : boats) {
        const BoatMovement* b = ref.Get();
        // A boat already on its way out counts as gone while its object still exists, so its
        // changing position never enters a comparison.
        if (!b || b->canMoveToPath || b->HasLeft()) {
            // The gone entry keeps its slot, so later boats hold their index.
            out.push_back({true, {}, {}});
            continue;
        }
        out.push_back({false, b->GetTransform().Position(), b->GetTransform().Rotation()});
    }
    return out;
}

std::optional<puzzle::Swipe> PlayAidsTest::FindSwipe(
    const std::function<bool(const puzzle::Outcome&)>& wanted) const {
    const puzzle::Harbour& model = Model();
    const puzzle::State now = ModelState();
    for (std::size_t i = 0; i < model.boats.size(); ++i) {
        if (now.Gone(static_cast<int>(i))) continue;
        for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
            const puzzle::Swipe m{static_cast<std::uint8_t>(i), way};
            const puzzle::Outcome o = model.Apply(now, m);
            if (o.flaw == puzzle::Flaw::None && wanted(o)) return m;
        }
    }
    return std::nullopt;
}

void PlayAidsTest::StartSwipe(puzzle::Swipe m) {
    const BoatMovement* b = boats.at(m.boat).Get();
    if (!b) throw std::runtime_error("a swipe of a boat that has gone");
    const engine::Vector3 from = b->GetTransform().Position();
    const engine::Vector3 to =
        from + AxisOf(Model().boats[m.boat]) * (kDrag * static_cast<float>(m.way));
    engine::HeadlessTouches::SwipeWorld(engine::HeadlessTouches::NextFrame(), from, to,
                                        kDragFrames);
}

bool PlayAidsTest::WaitStill(int frames) {
    return engine::Engine::StepUntil([this] { return Session().BoardStill(); }, frames);
}

bool PlayAidsTest::Swipe(puzzle::Swipe m) {
    const int before = Session().SwipesUsed();
    StartSwipe(m);
    // The drag begins in the next frame, so one frame is added to its length: 4 + 1 = 5.
    run.Step(kDragFrames + 1);
    // The session's own count shows whether the drag was taken; without this check a missed drag
    // would pass, as the board would simply be still.
    if (Session().SwipesUsed() != before + 1) {
        ADD_FAILURE() << "the drag did not set boat " << int(m.boat) << " sailing";
        return false;
    }
    return WaitStill();
}

bool PlayAidsTest::SwipeBoat(const BoatMovement& boat, engine::Vector3 direction) {
    for (std::size_t i = 0; i < boats.size(); ++i)
        if (boats[i].Get() == &boat) {
            const engine::Vector3 axis = AxisOf(Model().boats[i]);
            // Only the sign along the boat's axis matters: (0, 0, -1) on a Row boat gives -1 and
            // so way -1. A direction square to the axis gives 0, which also becomes -1.
            const float along = engine::Vector3::Dot(direction, axis);
            return Swipe(
                {static_cast<std::uint8_t>(i), static_cast<std::int8_t>(along > 0 ? 1 : -1)});
        }
    ADD_FAILURE() << "a boat not on the board";
    return false;
}

std::vector<puzzle::Swipe> PlayAidsTest::PathOfLength(int length) const {
    const puzzle::Harbour& model = Model();
    // Whether a state can be cleared in exactly n more swipes, never clearing sooner.
    std::map<std::pair<std::size_t, int>, bool> memo;
    std::unordered_map<puzzle::State, std::size_t, puzzle::StateHash> ids;
    // Numbers states in the order they are first met; emplace leaves a known state's number
    // unchanged.
    auto id = [&](const puzzle::State& s) { return ids.emplace(s, ids.size()).first->second; };
    std::function<bool(const puzzle::State&, int, std::vector<puzzle::Swipe>&)> search =
        [&](const puzzle::State& s, int n, std::vector<puzzle::Swipe>& path) -> bool {
        // A board cleared with swipes still to spend is a dead end, which keeps the length exact.
        if (model.Cleared(s)) return n == 0;
        if (n == 0) return false;
        // The swipes left belong in the key, since a state that fails with 2 left may succeed with
        // 3.
        const auto key = std::make_pair(id(s), n);
        if (auto it = memo.find(key); it != memo.end() && !it->second) return false;
        for (std::size_t i = 0; i < model.boats.size(); ++i) {
            if (s.Gone(static_cast<int>(i))) continue;
            for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
                const puzzle::Swipe m{static_cast<std::uint8_t>(i), way};
                const puzzle::Outcome o = model.Apply(s, m);
                if (o.flaw != puzzle::Flaw::None) continue;
                path.push_back(m);
                if (search(model.After(s, m, o), n - 1, path)) return true;
                // Each failed branch takes its swipe back, so a search that finds nothing leaves
                // the path empty.
                path.pop_back();
            }
        }
        // Only failures are stored, because a success ends the whole search.
        memo[key] = false;
        return false;
    };
    std::vector<puzzle::Swipe> path;
    search(ModelState(), length, path);
    return path;
}

void PlayAidsTest::ClearWithTheSolver() {
    const puzzle::Solution s = puzzle::Solve(Model(), ModelState(), {.explore = false});
    ASSERT_TRUE(s.solved);
    // A failed assertion leaves only this function, so the calling test carries on.
    for (const puzzle::Swipe& m : s.moves) ASSERT_TRUE(Swipe(m));
    ASSERT_TRUE(
        engine::Engine::StepUntil([this] { return Session().LevelResult().has_value(); }, 600));
}

}  // namespace screenstest
