/*
 * Checks a level scene for faults that would spoil play, and a window for work it schedules after
 * closing. ValidateLevel tests the document's paths first, then loads the scene into the running
 * engine and measures the live objects: boats, walls, course markers, finishes and the harbour
 * area. Problems gather in one Check and are returned as a list, so one pass can report many. It
 * returns early where later checks would have nothing to stand on: an unreadable document,
 * unresolved paths, a failed load or no board. The geometry checks share the volumes collected
 * once after loading.
 */
#include "tools/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <typeindex>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIScreen.h"
#include "flow/ScreenIds.h"
#include "flow/UIHomeController.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/CollisionBlock.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PathMove.h"
#include "gameplay/Tags.h"
#include "tools/LevelSolver.h"

namespace tools {

namespace {

// A boat never moves more than this in a frame (BoatMovement caps its step).
constexpr float kLargestStep = BoatMovement::kMaxStep;
// The lane sweep looks this far apart along a boat's axis.
constexpr float kSweepStep = 0.05f;

// Three significant digits keep messages short: 0.05 stays "0.05", while 10000 is printed as
// "1e+04".
std::string Units(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(v));
    return text;
}

// No harbour reaches this far from the origin, in world units.
constexpr float kFarthest = 10000;

// Used for positions and for hull sizes. The finite test is needed beside the limit because a NaN
// compares false with everything and would pass the second condition.
bool OnTheBoard(engine::Vector3 p) {
    for (float v : {p.x, p.y, p.z})
        if (!std::isfinite(v) || std::fabs(v) > kFarthest) return false;
    return true;
}

// Zero for a point over the box. Height is left out, so a waypoint above or below the harbour
// volume does not count as farther away.
float DistanceOutside(const engine::Bounds& box, engine::Vector3 p) {
    const engine::Vector3 q = box.ClosestPoint(p);
    const float dx = p.x - q.x, dz = p.z - q.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the segment a-b passes through the box (in the ground plane).
bool SegmentCrosses(engine::Vector3 a, engine::Vector3 b, const engine::Bounds& box) {
    // 200 steps give 201 sample points with both ends included; on a segment 10 units long they
    // lie 0.05 apart.
    const int n = 200;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        engine::Vector3 p = a + (b - a) * t;
        // Moving the sample to the box's own height leaves x and z to decide, whatever height the
        // course runs at.
        p.y = box.center.y;
        if (box.Contains(p)) return true;
    }
    return false;
}

// Collects problems under one file name fixed at construction. A problem that belongs to another
// file is therefore pushed into the list directly, as the level table's are.
class Check {
  public:
    explicit Check(std::string file) : file_(std::move(file)) {}
    void Add(const std::string& object, std::string message) {
        problems.push_back({file_, object, std::move(message)});
    }
    std::vector<LevelProblem> problems;

  private:
    std::string file_;
};

// Prefab instances and asset texts of the document that resolve to nothing.
void CheckPaths(const engine::Json& doc, Check& check) {
    if (!doc.contains("objects") || !doc["objects"].is_array()) return;
    for (const auto& o : doc["objects"]) {
        // An object without a name is reported by its id, such as "object 7", so the message still
        // points somewhere.
        const std::string name = o.value("name", "object " + std::to_string(o.value("id", 0)));
        if (o.contains("prefab") && o["prefab"].is_string()) {
            const std::string path = o["prefab"];
            if (!engine::Assets::Exists(typeid(engine::Prefab), path))
                check.Add(name, "prefab path '" + path + "' does not resolve");
        }
        if (!o.contains("components")) continue;
        for (const auto& c : o["components"]) {
            if (!c.contains("fields") || !c["fields"].is_object()) continue;
            for (const auto& [field, value] : c["fields"].items()) {
                // A single string and the strings of an array go through the same test; values of
                // other kinds are passed over.
                std::vector<engine::Json> texts;
                if (value.is_string()) texts.push_back(value);
                if (value.is_array())
                    for (const auto& v : value)
                        if (v.is_string()) texts.push_back(v);
                for (const auto& t : texts) {
                    const std::string path = t;
                    // Asset fields are paths into the content folder: "Prefabs/Effects/Coin".
                    if (path.find('/') == std::string::npos) continue;
                    // A text is accepted when either kind of asset answers to it: a prefab of that
                    // path, or a sound file, for which ".wav" is added because the fields leave
                    // the extension out.
                    if (!engine::Assets::Exists(typeid(engine::Prefab), path) &&
                        !std::filesystem::exists(engine::Assets::ContentRoot() / (path + ".wav")))
                        check.Add(name, c.value("type", std::string("component")) + "." + field +
                                            ": asset path '" + path + "' does not resolve");
                }
            }
        }
    }
}

// A collider with its bounds as they were when the scene was surveyed. The pointer owns nothing,
// so a Volume is good only while the loaded scene keeps its objects.
struct Volume {
    engine::Collider* collider;
    engine::Bounds bounds;
    const std::string& Name() const { return collider->Owner().Name(); }
};

}  // namespace

// An empty object name marks a problem of the file as a whole and drops out of the text, giving
// "file: message".
std::string LevelProblem::Describe() const {
    return file + ": " + (object.empty() ? "" : object + ": ") + message;
}

// Compares the window's fade with the latest work it runs after asking to close. A prefab without
// a UIWindow yields no problem.
std::vector<LevelProblem> ValidateWindow(const std::string& screen) {
    Check check(screen + ".json");
    auto prefab = engine::Assets::Load<engine::Prefab>(screen);
    if (!prefab) {
        check.Add("", "the screen cannot be read (missing, or not a prefab document)");
        return check.problems;
    }
    // Made under an inactive holder, so the window runs none of its hooks.
    engine::SceneObject& holder = engine::SceneObject::Create("Window check");
    // Has to happen before Instantiate: the window must find its parent already inactive when it
    // is made.
    holder.SetActive(false);
    engine::SceneObject& made = prefab->Instantiate(&holder.GetTransform());
    if (const auto* window = made.GetComponent<engine::UIWindow>()) {
        const float after = window->WorkAfterClose();
        // The fade must be strictly longer than the work. With work at 0.5 s, a transition of 0.5
        // is reported and 0.6 passes; a window with no such work may close at once.
        if (after > 0 && !(window->closeTransition > after))
            check.Add(made.Name(), "fades out in " + Units(window->closeTransition) +
                                       " s but runs work " + Units(after) +
                                       " s after it asks to close, when it is no longer active: "
                                       "give it a closeTransition above " +
                                       Units(after) + " s");
    }
    engine::SceneObject::Destroy(holder);
    return check.problems;
}

// Needs a running engine and replaces the scene loaded in it. The stages run from the document to
// the live scene to the level table, and an empty result means that none of them found a problem.
std::vector<LevelProblem> ValidateLevel(const std::string& scene) {
    const std::string file = "Scenes/" + scene + ".json";
    Check check(file);
    // The scene is read as a plain document first, so its paths can be checked before the engine
    // tries to build objects from them.
    auto doc = engine::Assets::Load<engine::Prefab>("Scenes/" + scene);
    if (!doc) {
        check.Add("", "the scene cannot be read (missing, or not a scene document)");
        return check.problems;
    }
    CheckPaths(doc->Document(), check);
    if (!check.problems.empty()) return check.problems;  // the scene would not load

    try {
        engine::SceneManager::LoadScene(scene);
        engine::Engine::Steps(2);
    } catch (const std::exception& e) {
        // A load failure becomes a problem in the list, so the caller gets it the same way as the
        // others.
        check.Add("", std::string("the scene does not load: ") + e.what());
        return check.problems;
    }

    // ---------------------------------------------------------------- where the boats are
    std::vector<BoatMovement*> boats = engine::SceneObject::FindObjectsOfType<BoatMovement>();
    // A boat that stands nowhere on the board (a position that is not finite, or far beyond any
    // harbour) is reported first and once; every check after this would only echo it (its hull
    // would make every wall look thin, its lane would meet nothing), so it takes no further part.
    const std::size_t boatCount = boats.size();  // the level table counts every boat
    // Returning false keeps the boat. The size is tested as well as the position, since a hull of
    // endless or broken size would upset the overlap and lane checks just as much.
    std::erase_if(boats, [&](BoatMovement* b) {
        const engine::Vector3 p = b->GetTransform().Position();
        engine::Vector3 size;
        // A boat without a collider is not reported here but in the check of starting places.
        if (const engine::Collider* h = b->GetComponent<engine::Collider>())
            size = h->GetBounds().Size();
        if (OnTheBoard(p) && OnTheBoard(size)) return false;
        check.Add(b->Owner().Name(),
                  "its position (" + Units(p.x) + ", " + Units(p.y) + ", " + Units(p.z) +
                      ") is no place on the board (the board " + "reaches at most " +
                      Units(kFarthest) +
                      " units from the origin); the checks of this boat stop here");
        return true;
    });

    // ---------------------------------------------------------------- what is there
    std::vector<Volume> harbours, finishes, blocks, markers;
    for (engine::Collider* c : engine::SceneObject::FindObjectsOfType<engine::Collider>()) {
        const engine::SceneObject& o = c->Owner();
        const bool boat = c->GetComponent<BoatMovement>() != nullptr;
        const Volume v{c, c->GetBounds()};
        if (o.CompareTag(Tags::ParkArena)) harbours.push_back(v);
        if (o.CompareTag(Tags::Complete)) finishes.push_back(v);
        // Boats carry the same tag as walls, so they are kept out by their component. Otherwise a
        // boat would overlap itself at the start and block its own lane sweep.
        if (o.CompareTag(Tags::Block) && !boat) blocks.push_back(v);
        if (o.CompareTag(Tags::Point)) {
            markers.push_back(v);
            if (!c->GetComponent<PathMove>())
                check.Add(o.Name(), std::string("a course marker (tag ") + Tags::Point +
                                        ") without PathMove");
        }
        if (c->GetComponent<CollisionBlock>() && !o.CompareTag(Tags::Block))
            check.Add(o.Name(),
                      std::string("an obstacle (CollisionBlock) without the tag ") + Tags::Block);
    }
    // The reverse of the marker test above: that one starts from the tag and misses the component,
    // this one starts from the component and misses the tag.
    for (PathMove* p : engine::SceneObject::FindObjectsOfType<PathMove>())
        if (!p->Owner().CompareTag(Tags::Point))
            check.Add(p->Owner().Name(),
                      std::string("a course (PathMove) whose object lacks the tag ") + Tags::Point);
    // A missing harbour or finish does not end the run; the checks that depend on one are skipped
    // further down.
    if (harbours.empty())
        check.Add("", std::string("no harbour area: no object has the tag ") + Tags::ParkArena);
    if (harbours.size() > 1)
        check.Add(harbours[1].Name(),
                  std::string("a second harbour area (tag ") + Tags::ParkArena + ")");
    if (finishes.empty())
        check.Add("", std::string("no finish: no object has the tag ") + Tags::Complete);
    const LevelManager* found = LevelManager::Find();
    if (!found) {
        check.Add("", "no board: no object has a LevelManager");
        // The board supplies both the list of boats and the axes they sail along, so nothing below
        // can go on without it.
        return check.problems;
    }
    const LevelManager& board = *found;

    for (BoatMovement* b : boats) {
        // Counts how many entries of the board's list refer to this boat. Exactly one is right;
        // zero and two or more are reported separately.
        const int listed = static_cast<int>(
            std::count_if(board.boatMovements.begin(), board.boatMovements.end(),
                          [&](const engine::Ref<BoatMovement>& r) { return r.Get() == b; }));
        if (listed == 0) check.Add(b->Owner().Name(), "a boat the board does not list");
        if (listed > 1) check.Add(b->Owner().Name(), "a boat the board lists twice");
        if (!b->Owner().CompareTag(Tags::Block))
            check.Add(b->Owner().Name(), std::string("a boat without the tag ") + Tags::Block +
                                             ": boats would not stop against it");
    }

    // ---------------------------------------------------------------- where the boats start
    auto hull = [](BoatMovement* b) -> engine::Collider* {
        // Null when the boat has no collider, so callers test the result.
        return b->GetComponent<engine::Collider>();
    };
    for (std::size_t i = 0; i < boats.size(); ++i) {
        engine::Collider* a = hull(boats[i]);
        if (!a) {
            check.Add(boats[i]->Owner().Name(), "a boat without a collision volume");
            continue;
        }
        // Starting at i + 1 meets a pair once, so an overlap is reported on the earlier boat only
        // and a boat is not held against itself.
        for (std::size_t j = i + 1; j < boats.size(); ++j)
            if (engine::Collider* b = hull(boats[j]))
                if (a->GetBounds().Intersects(b->GetBounds()))
                    check.Add(boats[i]->Owner().Name(),
                              "overlaps " + boats[j]->Owner().Name() + " where they start");
        for (const Volume& v : blocks)
            if (a->GetBounds().Intersects(v.bounds))
                check.Add(boats[i]->Owner().Name(), "overlaps " + v.Name() + " where it starts");
    }

    // ---------------------------------------------------------------- thin volumes
    float shortestHull = 1e9f;
    // A boat's length is the longer of its two ground sides, whichever way it points, and the
    // shortest boat is the one that slips through most easily. The starting value of 1e9 survives
    // only if no boat has a hull, and then the thin test is skipped.
    for (BoatMovement* b : boats)
        if (engine::Collider* h = hull(b)) {
            const engine::Vector3 s = h->GetBounds().Size();
            shortestHull = std::min(shortestHull, std::max(s.x, s.z));
        }
    if (shortestHull < 1e9f) {
        auto thin = [&](const Volume& v, const char* what) {
            const engine::Vector3 s = v.bounds.Size();
            const float t = std::min(s.x, s.z);
            // To go from just before a volume to just past it, a boat travels the volume's
            // thickness plus its own length. If the largest step were 1, a wall of 0.2 and a boat
            // of 0.7 make 0.9 and are reported, while a boat of 0.9 makes 1.1 and must touch the
            // wall in some frame.
            if (t + shortestHull <= kLargestStep)
                check.Add(v.Name(), std::string(what) + " " + Units(t) + " units thin: a boat of " +
                                        Units(shortestHull) +
                                        " units can pass it within one frame's step");
        };
        for (const Volume& v : blocks) thin(v, "an obstacle");
        for (const Volume& v : markers) thin(v, "a course marker");
        for (const Volume& v : finishes) thin(v, "a finish");
    }

    // ---------------------------------------------------------------- courses
    if (!harbours.empty()) {
        // With several harbour areas the first one found is the measure; the surplus has been
        // reported above.
        const engine::Bounds& harbour = harbours[0].bounds;
        for (const Volume& m : markers) {
            PathMove* course = m.collider->GetComponent<PathMove>();
            if (!course) continue;
            if (course->waypoints.empty()) {
                check.Add(m.Name(), "a course without waypoints");
                continue;
            }
            // Distances are never negative, so -1 lets the first waypoint pass. After that a
            // distance may stay equal or grow: 0, 0, 2, 5 is in order, while 0, 2, 5, 4 is
            // reported at the fourth.
            float last = -1;
            // The course is measured from the marker's centre, so a finish between the marker and
            // the first waypoint counts as passed.
            engine::Vector3 from = m.bounds.center;
            bool crossed = false;
            for (std::size_t i = 0; i < course->waypoints.size(); ++i) {
                engine::SceneObject* w = course->waypoints[i].Get();
                if (!w) {
                    check.Add(m.Name(), "waypoint " + std::to_string(i + 1) + " is missing");
                    // Without this point the following segment has no start, so the walk along the
                    // course ends here.
                    break;
                }
                const engine::Vector3 p = w->GetTransform().Position();
                const float d = DistanceOutside(harbour, p);
                if (d < last)
                    check.Add(m.Name(), "waypoints out of order: " + w->Name() +
                                            " turns back toward the harbour");
                last = d;
                // One crossing of one finish on any segment is enough, and a later segment cannot
                // undo it.
                for (const Volume& f : finishes)
                    crossed = crossed || SegmentCrosses(from, p, f.bounds);
                from = p;
                // Only the last waypoint is tested this way; an earlier one may lie inside a
                // finish because the course still goes on through it.
                if (i + 1 == course->waypoints.size())
                    for (const Volume& f : finishes)
                        if (f.bounds.Contains({p.x, f.bounds.center.y, p.z}))
                            check.Add(m.Name(), "the course ends inside the finish " + f.Name() +
                                                    ", so its boats never pass it");
            }
            // Without a finish in the scene this would repeat, for every course, the problem
            // already reported once.
            if (!crossed && !finishes.empty())
                check.Add(m.Name(), std::string("the course never passes a finish (tag ") +
                                        Tags::Complete + ")");
        }

        // A boat sails only along its axis: each way, the first of a wall, a course marker or
        // the harbour's edge decides whether it can leave along a course.
        for (BoatMovement* b : boats) {
            engine::Collider* h = hull(b);
            if (!h) continue;
            // The axis comes from the board's transform, not the boat's, so a turned board turns
            // the lanes with it. Unit length makes a sweep step a true distance in world units.
            const engine::Vector3 axis =
                (b->direction == Direction::Vertical ? board.GetTransform().Right()
                                                     : board.GetTransform().Forward())
                    .Normalized();
            bool reachable = false;
            for (float sign : {1.0f, -1.0f}) {
                // Each direction starts again from the resting hull, with no marker met yet.
                engine::Bounds at = h->GetBounds();
                bool marked = false;
                // Bounds the sweep at 4000 steps of 0.05, which is 200 units each way. A lane that
                // meets neither a wall nor the edge by then adds nothing to reachable.
                for (int step = 0; step < 4000; ++step) {
                    at.center += axis * (sign * kSweepStep);
                    bool blocked = false;
                    // Walls are tested before markers, so a hull touching both in the same step
                    // counts as blocked. Other boats are not in this list and do not close a lane,
                    // since they can be swiped away first.
                    for (const Volume& v : blocks) blocked = blocked || at.Intersects(v.bounds);
                    if (blocked) break;
                    for (const Volume& v : markers) marked = marked || at.Intersects(v.bounds);
                    // The hull's centre decides when the boat is out, not its bow. The marker flag
                    // carries over from earlier steps, so a marker touched anywhere along the way
                    // counts.
                    if (!harbour.Contains({at.center.x, harbour.center.y, at.center.z})) {
                        reachable = reachable || marked;
                        // Reported for this direction alone, even if the other way leads to a
                        // course, because the player may swipe either way.
                        if (!marked)
                            check.Add(b->Owner().Name(),
                                      "its lane leaves the harbour without a course marker");
                        break;
                    }
                }
            }
            // One usable direction is enough for a boat to leave.
            if (!reachable)
                check.Add(b->Owner().Name(),
                          "no course it can reach: its lane meets a wall before a course marker "
                          "both ways");
        }
    }

    // ---------------------------------------------------------------- the screens
    // The home controller opens the game's windows over the level.
    if (engine::SceneObject::FindObjectOfType<UIHomeController>(true))
        for (const char* window :
             {ScreenIds::WinWindow, ScreenIds::LoseWindow, ScreenIds::LanguageMenu})
            for (LevelProblem& p : ValidateWindow(window)) check.problems.push_back(std::move(p));

    // ---------------------------------------------------------------- the level table
    if (auto level = LevelNumberOf(scene)) {
        const auto required = RequiredExits(*level);
        if (!required) {
            // Pushed directly because the fault lies in the table, not in the scene file that
            // Check names.
            check.problems.push_back(
                {"Configuration/LevelData.csv", "",
                 "no row for level " + std::to_string(*level) + " (" + scene + ")"});
        } else if (*required < 1 || *required > static_cast<int>(boatCount)) {
            // The count taken before misplaced boats were dropped is used here, so they do not
            // cause a second, misleading report. With 3 boats in the scene, 1 to 3 are accepted,
            // and 0 or 4 lands here.
            check.problems.push_back({"Configuration/LevelData.csv", "",
                                      "level " + std::to_string(*level) + " asks for " +
                                          std::to_string(*required) + " boats, and " + scene +
                                          " has " + std::to_string(boatCount)});
        }
    }
    return check.problems;
}

}  // namespace tools
