/*
 * Holds the puzzle model's predictions against the running engine and gathers disagreements as
 * text. One check puts the board into sampled reachable states and plays single swipes from them;
 * the other plays a whole solution without resetting, so small position errors carry on from swipe
 * to swipe. Both advance the model, play the same swipe live and compare the two, at each
 * requested frame rate. The level check builds on the replay: it reads and loads the level,
 * matches boats and volumes, searches for flaws and a solution, and replays what it found, ending
 * early when a step leaves nothing to work on.
 */
#include "tools/ModelCheck.h"

#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "puzzle/Solver.h"
#include "tools/LiveHarbour.h"

namespace tools {

namespace {

// Sets the run's frame time for a scope.
class FrameRate {
  public:
    // The old frame time is read before the new one is set, and the destructor restores it on
    // early returns and exceptions too.
    explicit FrameRate(int perSecond) : old_(engine::Engine::Headless()->FrameTime()) {
        engine::Engine::Headless()->SetFrameTime(1.0f / static_cast<float>(perSecond));
    }
    ~FrameRate() { engine::Engine::Headless()->SetFrameTime(old_); }

  private:
    float old_;
};

std::string StateText(const puzzle::Harbour& model, const puzzle::State& s) {
    std::ostringstream out;
    for (std::size_t i = 0; i < model.boats.size(); ++i) {
        if (i) out << ", ";
        out << model.boats[i].name << " ";
        if (s.Gone(static_cast<int>(i)))
            out << "gone";
        else
            out << puzzle::ToWorld(s.At(static_cast<int>(i)));
    }
    return out.str();
}

// Floats in the engine add up with a little error; a hundredth of a unit is far below any grid.
constexpr float kSlack = 0.01f;

}  // namespace

std::string DescribeSwipe(const puzzle::Harbour& model, puzzle::Swipe swipe) {
    return model.boats[swipe.boat].name + " " + ScreenWay(model, swipe);
}

// The lane's axis picks the pair of words and the sign picks one of them: a Row boat with way 1
// goes right, a Column boat with way -1 goes up.
std::string ScreenWay(const puzzle::Harbour& model, puzzle::Swipe swipe) {
    // The level camera looks down with world z to the screen's right and world x down it.
    if (model.boats[swipe.boat].axis == puzzle::Axis::Row) return swipe.way > 0 ? "right" : "left";
    return swipe.way > 0 ? "down" : "up";
}

CheckReport CheckSwipes(const puzzle::Harbour& model, const SwipeCheckSettings& settings) {
    CheckReport report;
    const puzzle::Reached reached = puzzle::Explore(model, settings.maxSwipes, settings.maxStates);
    std::mt19937_64 pick(settings.seed);
    double share = settings.share;
    // Each state offers at most two swipes per boat, which turns the wanted number of swipes into
    // a share of states. With 6000 swipes wanted, 10 boats and 1000 states, the share is 6000 /
    // 20000 = 0.3. Fewer are played where boats have already left.
    if (settings.swipesPerRate > 0 && !reached.states.empty())
        share =
            std::min(1.0, settings.swipesPerRate / (2.0 * static_cast<double>(model.boats.size()) *
                                                    static_cast<double>(reached.states.size())));
    LiveHarbour live(model);
    for (int rate : settings.rates) {
        FrameRate fr(rate);
        // StepLength reads the current frame time, so this has to follow the FrameRate above. At
        // speed 5 and 30 frames a second it comes to about 0.177.
        const float tolerance = live.StepLength() + kSlack;
        for (std::size_t k = 0; k < reached.states.size(); ++k) {
            // The shift keeps 53 random bits and the factor is 1 / 2^53, giving an even draw from
            // 0 up to but not including 1. A share of 1 draws nothing. The generator runs on
            // across rates, so each rate samples its own states.
            if (share < 1.0 &&
                static_cast<double>(pick() >> 11) * (1.0 / 9007199254740992.0) >= share)
                continue;
            const puzzle::State& s = reached.states[k];
            if (model.Cleared(s)) continue;
            ++report.states;
            for (int i = 0; i < static_cast<int>(model.boats.size()); ++i) {
                if (s.Gone(i)) continue;
                for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
                    const puzzle::Swipe swipe{static_cast<std::uint8_t>(i), way};
                    const puzzle::Outcome o = model.Apply(s, swipe);
                    const puzzle::State want = model.After(s, swipe, o);
                    // The previous swipe changed the board, so the state is put back before each
                    // one.
                    live.Put(s);
                    ++report.swipes;
                    const auto frames = live.Swipe(swipe);
                    std::string where = std::to_string(rate) + " frames/s, from {" +
                                        StateText(model, s) + "}, " + DescribeSwipe(model, swipe);
                    if (!frames) {
                        report.failures.push_back(where + ": the board did not come to rest");
                        continue;
                    }
                    const Agreement a = Compare(model, want, live.Positions(), tolerance);
                    report.worst = std::max(report.worst, a.worst);
                    for (const std::string& d : a.differences)
                        report.failures.push_back(where + ": " + d);
                    if (report.failures.size() > 20) return report;
                }
            }
        }
    }
    // Constructing a LiveHarbour fails unless the board stands at the start, so this lets a later
    // check use the same loaded level.
    live.Put(model.Start());
    return report;
}

CheckReport ReplaySolution(const puzzle::Harbour& model, const std::vector<puzzle::Swipe>& moves,
                           const std::vector<int>& rates) {
    CheckReport report;
    LiveHarbour live(model);
    for (int rate : rates) {
        FrameRate fr(rate);
        live.Put(model.Start());
        // The model's state is carried along beside the board and never corrected from it, so
        // drift on the board is measured against exact places.
        puzzle::State s = model.Start();
        for (std::size_t k = 0; k < moves.size(); ++k) {
            const puzzle::Outcome o = model.Apply(s, moves[k]);
            s = model.After(s, moves[k], o);
            ++report.swipes;
            const std::string where = std::to_string(rate) + " frames/s, swipe " +
                                      std::to_string(k + 1) + " (" +
                                      DescribeSwipe(model, moves[k]) + ")";
            if (!live.Swipe(moves[k])) {
                report.failures.push_back(where + ": the board did not come to rest");
                break;
            }
            const Agreement a = Compare(model, s, live.Positions(), 0.5f);
            report.worst = std::max(report.worst, a.worst);
            for (const std::string& d : a.differences) report.failures.push_back(where + ": " + d);
            // Later swipes would start from a board that no longer matches the model, so their
            // failures would only echo this one.
            if (!a.differences.empty()) break;
        }
        // A replay that broke off leaves s short of the end, so this is asked only while no
        // failure is recorded, at this rate or an earlier one.
        if (report.failures.empty() && !model.Cleared(s))
            report.failures.push_back(std::to_string(rate) +
                                      " frames/s: the solution does not clear the harbour");
    }
    live.Put(model.Start());
    return report;
}

}  // namespace tools

#include <algorithm>
#include <tuple>

#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/BoatMovement.h"

namespace tools {

namespace {

// The engine's collider order need not be the model's, so both lists are sorted by all four edges
// before being compared. Duplicates still count: two equal volumes do not match one.
std::vector<puzzle::Box> Sorted(std::vector<puzzle::Box> v) {
    std::sort(v.begin(), v.end(), [](const puzzle::Box& a, const puzzle::Box& b) {
        return std::tie(a.x.lo, a.x.hi, a.z.lo, a.z.hi) < std::tie(b.x.lo, b.x.hi, b.z.lo, b.z.hi);
    });
    return v;
}

// Takes the footprint in x and z and ignores height. It stops at the first edge that does not
// convert, so out may be partly filled and must not be used after false.
bool BoxOf(const engine::Collider& c, puzzle::Box& out) {
    const engine::Bounds b = c.GetBounds();
    return puzzle::ToCoord(b.Min().x, out.x.lo) && puzzle::ToCoord(b.Max().x, out.x.hi) &&
           puzzle::ToCoord(b.Min().z, out.z.lo) && puzzle::ToCoord(b.Max().z, out.z.hi);
}

}  // namespace

std::vector<LevelProblem> CheckLevelModel(const LevelTarget& level) {
    std::vector<LevelProblem> out;
    std::string file = level.file.string();
    std::error_code ec;
    // Problems name the file relative to the content folder, such as Scenes/Level3.json. A file
    // outside it would give a path starting with "..", so the full path is kept, as it is when no
    // relative path can be formed.
    if (auto rel = std::filesystem::relative(level.file, level.content, ec);
        !ec && !rel.empty() && rel.native()[0] != '.')
        file = rel.string();
    auto add = [&](const std::string& object, const std::string& message) {
        out.push_back({file, object, message});
    };
    puzzle::LevelFile model;
    try {
        model = level.Read();
    } catch (const std::exception& e) {
        add("", std::string("the model cannot read it: ") + e.what());
        return out;
    }
    const puzzle::Harbour& h = model.harbour;
    try {
        level.Load(model);
        // Constructed only for its checks, whose exceptions become the problem reported below.
        LiveHarbour live(h);  // checks the boats: heading, order, place
    } catch (const std::exception& e) {
        add("", std::string("the board and the model disagree: ") + e.what());
        return out;
    }
    // Every "Block" volume and the harbour area, as the engine built them.
    std::vector<puzzle::Box> blocks;
    int areas = 0;
    for (engine::Collider* c : engine::SceneObject::FindObjectsOfType<engine::Collider>()) {
        const engine::SceneObject& o = c->Owner();
        // Boats have been matched by LiveHarbour already, and their colliders would otherwise be
        // counted among the rocks and walls.
        if (!c->IsActiveAndEnabled() || c->GetComponent<BoatMovement>()) continue;
        const bool block = o.CompareTag("Block"), area = o.CompareTag("ParkArena");
        if (!block && !area) continue;
        puzzle::Box b;
        if (!BoxOf(*c, b)) {
            add(o.Name(), "its volume's edges are not on the quarter-unit grid");
            continue;
        }
        if (block) blocks.push_back(b);
        if (area) {
            ++areas;
            if (!(b == h.area)) add(o.Name(), "the harbour area is not where the model has it");
        }
    }
    if (areas != 1) add("", "the board has " + std::to_string(areas) + " harbour areas");
    if (Sorted(blocks) != Sorted(h.blocks))
        add("", "the board's rocks and walls (" + std::to_string(blocks.size()) +
                    " volumes) are not the model's (" + std::to_string(h.blocks.size()) + ")");

    // Every reachable state is looked at for flaws, up to a bound; a harbour past it is solved by
    // the quick search, whose states are looked at too.
    puzzle::SolveOptions full;
    full.maxStates = 300'000;
    puzzle::Solution s = puzzle::Solve(h, full);
    if (s.exhausted) {
        const int flawed = s.flawed;
        const puzzle::Solution all = s;
        s = puzzle::Solve(h, {.explore = false});
        // The quick search may miss a flaw the bounded full search met. Its count, kind, state and
        // swipe are carried over together, so the report names the swipe that belongs to the flaw.
        if (flawed && !s.flawed) {
            s.flawed = flawed;
            s.flaw = all.flaw;
            s.flawState = all.flawState;
            s.flawSwipe = all.flawSwipe;
        }
    }
    // A flaw does not end the check; the solution is still looked for and replayed.
    if (!s.Sound())
        add(h.boats[s.flawSwipe.boat].name,
            "its outcome changes with the frame rate when swiped " + ScreenWay(h, s.flawSwipe) +
                " from a state the harbour reaches: " + puzzle::Describe(s.flaw) + " (" +
                std::to_string(s.flawed) + " such swipes)");
    if (!s.solved) {
        add("", s.exhausted ? "the model's search gave up without a solution"
                            : "the model finds no way to clear it");
        return out;
    }
    // Nothing has moved the boats since the level was loaded, so the replay finds the start state
    // it needs.
    const CheckReport replay = ReplaySolution(h, s.moves);
    for (const std::string& f : replay.failures) add("", "the solution does not replay: " + f);
    return out;
}

}  // namespace tools
