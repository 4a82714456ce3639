/*
 * Joins two views of the running level into one JSON text: the puzzle model, which tells what each
 * swipe would do, and the live engine objects, which tell where hulls and buttons are on screen
 * now. BoardStatusJson fills an object with defaults, returns it early when a level manager,
 * camera or model is missing, and otherwise overwrites the defaults from one board state read
 * once. Model boats and live boats are matched by index, so both lists must keep the same order.
 * Positions pass through Page last, after the camera has projected them.
 */
#include "app/web/BoardStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>

#include "engine/Camera.h"
#include "engine/Json.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "flow/HarbourModel.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "puzzle/Solver.h"

namespace harbour {

namespace {

using nlohmann::json;

// Screen pixels (origin bottom left) -> CSS pixels from the page's top left.
struct Page {
    float height = engine::Screen::Height();
    // The floor keeps the divisions below finite if the density is reported as zero.
    float density = std::max(engine::Screen::Density(), 1e-3f);

    json Point(engine::Vector2 p) const {
        return json::array({p.x / density, (height - p.y) / density});
    }
    // The flip of y makes the upper corner the box's top. With height 800 and density 2, lo (100,
    // 200) and hi (300, 600) give [50, 100, 100, 200].
    json Box(engine::Vector2 lo, engine::Vector2 hi) const {
        return json::array({lo.x / density, (height - hi.y) / density, (hi.x - lo.x) / density,
                            (hi.y - lo.y) / density});
    }
};

// The box around world points of the ground plane, as the camera shows them.
json ScreenBox(const Page& page, const engine::Camera& camera,
               std::initializer_list<engine::Vector3> corners) {
    // The limits start inverted so that the first corner sets both. An empty list would leave them
    // inverted, so callers must pass at least one corner.
    engine::Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const engine::Vector3& c : corners) {
        const engine::Vector3 p = camera.WorldToScreenPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return page.Box(lo, hi);
}

// A ref that yields no boat is passed over and does not hold the board back. The tween count is
// not tied to boats, so a tween on anything else also makes the board count as moving.
bool BoardStill(const std::vector<engine::Ref<BoatMovement>>& boats) {
    for (const auto& ref : boats)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

const char* OutcomeName(puzzle::Outcome::Kind kind) {
    switch (kind) {
        case puzzle::Outcome::Kind::Leaves:
            return "leaves";
        case puzzle::Outcome::Kind::Stops:
            return "stops";
        case puzzle::Outcome::Kind::Stays:
            break;
    }
    return "stays";
}

// The fewest swipes from `from`: the model's hint followed to the end.
json SolutionFrom(const puzzle::Harbour& model, puzzle::State from) {
    // The loop allows eight swipes per boat, 40 for five boats, so it ends even if the hints went
    // round in circles. Running out of swipes or of hints gives an empty list, not the part found
    // so far.
    json moves = json::array();
    for (std::size_t n = 0; n < model.boats.size() * 8 && !model.Cleared(from); ++n) {
        const auto swipe = puzzle::Hint(model, from);
        if (!swipe) return json::array();
        moves.push_back({{"boat", swipe->boat}, {"way", swipe->way}});
        // Each hint is asked from the state the last swipe left. `from` is a copy, so the caller's
        // state does not change.
        from = model.After(from, *swipe, model.Apply(from, *swipe));
    }
    return model.Cleared(from) ? moves : json::array();
}

json Boats(const Page& page, const engine::Camera& camera, const puzzle::Harbour& model,
           const puzzle::State& state, const std::vector<engine::Ref<BoatMovement>>& live) {
    auto screen = [&](engine::Vector3 world) {
        const engine::Vector3 s = camera.WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    json boats = json::array();
    for (std::size_t i = 0; i < model.boats.size(); ++i) {
        const puzzle::Boat& b = model.boats[i];
        // Null when the live list is shorter than the model's or the ref yields nothing; the name
        // below then comes from the model.
        const BoatMovement* m = i < live.size() ? live[i].Get() : nullptr;
        const bool row = b.axis == puzzle::Axis::Row;
        // Where the hull is now (a sailing boat between the model's places too).
        const engine::Vector3 at =
            m ? m->GetTransform().Position() : engine::Vector3{puzzle::ToWorld(b.lane), 0, 0};
        // A row boat runs along world z and a column boat along world x, so way +1 means growing z
        // or growing x.
        const engine::Vector3 along = row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
        const engine::Vector3 across = row ? engine::Vector3{1, 0, 0} : engine::Vector3{0, 0, 1};
        const float halfLength = puzzle::ToWorld(b.length) / 2,
                    halfWidth = puzzle::ToWorld(b.width) / 2;
        // Half extents from the centre. A row boat 4 long and 2 wide at the origin has corners at
        // x = -1 and 1, z = -2 and 2.
        const engine::Vector3 u = along * halfLength, v = across * halfWidth;
        json box = ScreenBox(page, camera, {at - u - v, at - u + v, at + u - v, at + u + v});
        const engine::Vector2 centre = screen(at);
        json ways = json::array();
        for (int way : {1, -1}) {
            // Projecting a point one world unit further along the axis gives the direction as the
            // camera shows it, so a turned or tilted view needs no case of its own.
            engine::Vector2 d = screen(at + along * static_cast<float>(way)) - centre;
            const float length = std::hypot(d.x, d.y);
            // If both points land on the same pixel, the direction stays (0, 0) instead of
            // dividing by zero.
            if (length > 0) d = d * (1 / length);
            json w = {{"way", way}, {"towards", json::array({d.x, -d.y})}};
            // A boat that is gone still lists both directions, but without an outcome or hits.
            if (!state.Gone(static_cast<int>(i))) {
                // The swipe holds the boat's index in eight bits, so a model must not exceed 256
                // boats.
                const puzzle::Outcome o = model.Apply(
                    state, {static_cast<std::uint8_t>(i), static_cast<std::int8_t>(way)});
                w["outcome"] = OutcomeName(o.kind);
                // A negative `hit` means no boat was touched. A swipe that leaves without touching
                // one gets no "hits" key at all.
                if (o.hit >= 0)
                    w["hits"] = model.boats[static_cast<std::size_t>(o.hit)].name;
                else if (o.kind != puzzle::Outcome::Kind::Leaves)
                    w["hits"] = "a wall or a rock";
            }
            ways.push_back(std::move(w));
        }
        boats.push_back({{"name", m ? m->Owner().Name() : b.name},
                         {"axis", row ? "row" : "column"},
                         {"gone", state.Gone(static_cast<int>(i))},
                         {"box", std::move(box)},
                         {"centre", page.Point(centre)},
                         {"ways", std::move(ways)}});
    }
    return boats;
}

json Buttons(const Page& page) {
    json buttons = json::array();
    for (const engine::ScreenHits::Entry& e :
         engine::CollectScreenHits(engine::ScreenGeometry::Current()).entries) {
        if (!e.button) continue;
        const engine::Color c = e.button->CurrentColor();
        buttons.push_back({{"name", e.button->Owner().Name()},
                           {"operation", e.button->operation},
                           {"box", page.Box(e.rect.min, e.rect.max)},
                           {"colour", json::array({c.r, c.g, c.b, c.a})}});
    }
    return buttons;
}

}  // namespace

std::string BoardStatusJson() {
    const Page page;
    // Buttons are collected before the checks below, so scenes without a level board still report
    // them.
    json out = {{"scene", engine::SceneManager::ActiveScene().Name()},
                {"still", false},
                {"area", nullptr},
                {"boats", json::array()},
                {"solution", json::array()},
                {"buttons", Buttons(page)}};
    const engine::Camera* camera = engine::Camera::Main();
    if (LevelManager::IsNull() || !camera) return out.dump();
    const puzzle::Harbour* model = nullptr;
    // If the model lookup throws, its message goes out under "error", a key that is otherwise
    // absent, and the defaults stand.
    try {
        model = &HarbourModel::ForScene(engine::SceneManager::ActiveScene().Name());
    } catch (const std::exception& e) {
        out["error"] = e.what();
        return out.dump();
    }
    const auto& live = LevelManager::Instance()->boatMovements;
    const puzzle::State state = HarbourModel::ReadBoard(*model);
    const bool still = BoardStill(live);
    out["still"] = still;
    out["boats"] = Boats(page, *camera, *model, state, live);
    // The harbour's water (the model's area), as the camera shows it.
    const puzzle::Box& a = model->area;
    const float x0 = puzzle::ToWorld(a.x.lo), x1 = puzzle::ToWorld(a.x.hi);
    const float z0 = puzzle::ToWorld(a.z.lo), z1 = puzzle::ToWorld(a.z.hi);
    out["area"] = ScreenBox(page, *camera, {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z0}, {x1, 0, z1}});
    // Solved only at rest, because a boat between places does not match the model's state. While
    // "still" is false, an empty solution therefore says nothing about whether the board can be
    // cleared.
    if (still) out["solution"] = SolutionFrom(*model, state);
    return out.dump();
}

}  // namespace harbour
