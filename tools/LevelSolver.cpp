#include "tools/LevelSolver.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "data/LevelData.h"
#include "data/ResourcesFolderPath.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "flow/GameManager.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"

namespace tools {

namespace {

// Where one boat is in a state; `left` once it has gone out of the harbour.
struct BoatPlace {
    bool left = false;
    engine::Vector3 position;
};
using State = std::vector<BoatPlace>;

// States are told apart to a hundredth of a unit: the same board reached along two roads may
// differ in the last bits of its floats.
std::string KeyOf(const State& s) {
    std::string key;
    key.reserve(s.size() * 12);
    for (const BoatPlace& b : s) {
        if (b.left) {
            key += "x;";
            continue;
        }
        key += std::to_string(std::lround(b.position.x * 100.0f));
        key += ',';
        key += std::to_string(std::lround(b.position.y * 100.0f));
        key += ',';
        key += std::to_string(std::lround(b.position.z * 100.0f));
        key += ';';
    }
    return key;
}

int LeftCount(const State& s) {
    int n = 0;
    for (const BoatPlace& b : s) n += b.left ? 1 : 0;
    return n;
}

// The level's boats in the running engine, and the steps that put them into a state and swipe.
class Board {
  public:
    explicit Board(const std::string& scene) : scene_(scene) { Load(); }

    void Load() {
        const std::string& scene = scene_;
        boats_.clear();
        names_.clear();
        rotations_.clear();
        directions_.clear();
        reload_ = false;
        if (!engine::SceneManager::Exists(scene))
            throw std::runtime_error("solver: there is no scene named " + scene);
        engine::SceneManager::LoadScene(scene);
        engine::Engine::Steps(2);  // the frame that builds the scene and the one that starts it
        const LevelManager* board = LevelManager::Find();
        if (!board) throw std::runtime_error("solver: " + scene + " has no board (LevelManager)");
        for (const auto& ref : board->boatMovements) {
            BoatMovement* boat = ref.Get();
            if (!boat)
                throw std::runtime_error("solver: " + scene +
                                         ": the board lists a boat that is not there");
            boats_.push_back(ref);
            names_.push_back(boat->Owner().Name());
            rotations_.push_back(boat->GetTransform().Rotation());
            directions_.push_back(boat->direction);
        }
    }

    int Count() const { return static_cast<int>(boats_.size()); }
    const std::string& Name(int i) const { return names_[static_cast<std::size_t>(i)]; }
    ::Direction Direction(int i) const { return directions_[static_cast<std::size_t>(i)]; }
    BoatMovement& Boat(int i) const { return *boats_[static_cast<std::size_t>(i)].Get(); }

    State Read() const {
        State s(boats_.size());
        for (std::size_t i = 0; i < boats_.size(); ++i) {
            BoatMovement* gone = boats_[i].Get();
            if (!gone || gone->HasLeft()) {
                s[i].left = true;
                continue;
            }
            BoatMovement& b = *gone;
            s[i].left = !b.Owner().ActiveSelf();
            s[i].position = b.GetTransform().Position();
        }
        return s;
    }

    // Puts every boat where `s` says, at rest.
    void Restore(const State& s) {
        if (reload_) Load();
        for (std::size_t i = 0; i < boats_.size(); ++i) {
            BoatMovement& b = *boats_[i].Get();
            engine::SceneObject& o = b.Owner();
            if (s[i].left) {
                if (o.ActiveSelf()) o.SetActive(false);
                continue;
            }
            if (!o.ActiveSelf()) {
                // Back from a branch where it had left: at rest, facing as it was placed, its
                // hull on (the exit switched it off).
                b.ResetToRest();
                o.GetTransform().SetRotation(rotations_[i]);
                o.GetTransform().SetPosition(s[i].position);
                o.SetActive(true);
            } else {
                o.GetTransform().SetPosition(s[i].position);
            }
        }
    }

    // Swipes boat `i` at `angle` from the state the board is in and steps until the board is
    // still. Returns the frames stepped, or none when the boat was still moving after
    // `maxFrames`.
    std::optional<int> Swipe(int i, float angle, int maxFrames) {
        LevelManager& board = *LevelManager::Find();
        BoatMovement& boat = Boat(i);
        board.boatMovement = &boat;
        board.swipeAngle = angle;
        board.SetDirectionMove();
        int frames = 0;
        while (frames < maxFrames) {
            engine::Engine::Step();
            ++frames;
            if (boat.canMoveToPath) {
                // Out of the harbour and on its course: it has left.
                engine::Tween::Kill(boat.Owner());
                boat.ResetToRest();
                boat.Owner().SetActive(false);
                return frames;
            }
            if (boat.HasLeft()) {
                // Out without a course: the game counts it at once and removes its object, so
                // the board is built anew before the next state is put on it.
                reload_ = true;
                return frames;
            }
            if (!boat.isMove && !engine::Tween::IsTweening(boat.Owner())) return frames;
        }
        return std::nullopt;
    }

  private:
    std::vector<engine::Ref<BoatMovement>> boats_;
    std::vector<std::string> names_;
    std::vector<engine::Quaternion> rotations_;
    std::vector<::Direction> directions_;
    std::string scene_;
    bool reload_ = false;
};

// The two swipes that move a boat of a heading class either way along its axis.
void AnglesFor(::Direction d, float out[2]) {
    if (d == Direction::Vertical) {
        out[0] = 90.0f;
        out[1] = -90.0f;
    } else {
        out[0] = 0.0f;
        out[1] = 180.0f;
    }
}

}  // namespace

std::string SolverMove::Describe() const {
    const char* way = swipeAngle == 0.0f     ? "right"
                      : swipeAngle == 180.0f ? "left"
                      : swipeAngle > 0.0f    ? "up"
                                             : "down";
    return boatName + " " + way;
}

std::optional<int> LevelNumberOf(const std::string& scene) {
    const std::string prefix = GameManager::LEVEL_SCENE_PREFIX;
    if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int n = 0;
    for (std::size_t i = prefix.size(); i < scene.size(); ++i) {
        if (scene[i] < '0' || scene[i] > '9' || n > 100000) return std::nullopt;
        n = n * 10 + (scene[i] - '0');
    }
    if (scene[prefix.size()] == '0') return std::nullopt;
    return n;
}

std::optional<int> RequiredExits(int level) {
    auto table = engine::Assets::Load<LevelData>(
        std::string(ResourcesFolderPath::FOLDER_CONFIGURATION) + "LevelData");
    if (!table) return std::nullopt;
    for (const LevelElement& e : table->levelElements)
        if (e.level == level) return e.numberRequire;
    return std::nullopt;
}

SolveResult SolveLevel(const std::string& scene, const SolverSettings& settings) {
    Board board(scene);
    SolveResult result;
    result.boats = board.Count();
    if (settings.required) {
        result.required = *settings.required;
    } else {
        std::optional<int> row;
        if (auto level = LevelNumberOf(scene)) row = RequiredExits(*level);
        result.required = row ? *row : board.Count();
    }

    struct Node {
        State state;
        int parent = -1;
        int swipes = 0;
        SolverMove move;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> best;  // the fewest swipes a state was reached in
    // Open states by their bound: swipes so far plus the boats still to leave (each swipe takes
    // out one boat at most, so the bound never overestimates and the first goal is a shortest).
    std::vector<std::deque<int>> open;
    auto push = [&](int id) {
        const Node& n = nodes[static_cast<std::size_t>(id)];
        const std::size_t bound =
            static_cast<std::size_t>(n.swipes + std::max(0, result.required - LeftCount(n.state)));
        if (open.size() <= bound) open.resize(bound + 1);
        open[bound].push_back(id);
    };
    nodes.push_back({board.Read(), -1, 0, {}});
    best.emplace(KeyOf(nodes[0].state), 0);

    auto finish = [&](int at) {
        std::vector<SolverMove> moves;
        for (int n = at; nodes[static_cast<std::size_t>(n)].parent >= 0;
             n = nodes[static_cast<std::size_t>(n)].parent)
            moves.push_back(nodes[static_cast<std::size_t>(n)].move);
        result.moves.assign(moves.rbegin(), moves.rend());
        result.solved = true;
        result.statesExplored = static_cast<int>(best.size());
    };

    if (LeftCount(nodes[0].state) >= result.required) {
        finish(0);
        return result;
    }
    push(0);
    for (std::size_t bound = 0; bound < open.size(); ++bound) {
        while (!open[bound].empty()) {
            const int at = open[bound].front();
            open[bound].pop_front();
            const State here = nodes[static_cast<std::size_t>(at)].state;
            const int swipes = nodes[static_cast<std::size_t>(at)].swipes;
            if (best[KeyOf(here)] < swipes) continue;  // reached in fewer swipes since
            for (int i = 0; i < board.Count(); ++i) {
                if (here[static_cast<std::size_t>(i)].left) continue;
                float angles[2];
                AnglesFor(board.Direction(i), angles);
                for (float angle : angles) {
                    board.Restore(here);
                    const auto frames = board.Swipe(i, angle, settings.maxFramesPerSwipe);
                    ++result.swipesSimulated;
                    if (!frames) {
                        result.framesSimulated += settings.maxFramesPerSwipe;
                        continue;
                    }
                    result.framesSimulated += *frames;
                    State after = board.Read();
                    std::string key = KeyOf(after);
                    auto known = best.find(key);
                    if (known != best.end() && known->second <= swipes + 1) continue;
                    const int id = static_cast<int>(nodes.size());
                    nodes.push_back({std::move(after), at, swipes + 1,
                                     SolverMove{i, board.Name(i), angle,
                                                here[static_cast<std::size_t>(i)].position}});
                    best[std::move(key)] = swipes + 1;
                    if (LeftCount(nodes.back().state) >= result.required) {
                        finish(id);
                        return result;
                    }
                    if (static_cast<int>(best.size()) >= settings.maxStates) {
                        result.statesExplored = static_cast<int>(best.size());
                        result.exhausted = true;
                        return result;
                    }
                    push(id);
                }
            }
        }
    }
    result.statesExplored = static_cast<int>(best.size());
    return result;
}

int ExitsInListOrder(const std::string& scene) {
    Board board(scene);
    State state = board.Read();
    for (int i = 0; i < board.Count(); ++i) {
        float angles[2];
        AnglesFor(board.Direction(i), angles);
        for (float angle : angles) {
            board.Restore(state);
            if (!board.Swipe(i, angle, SolverSettings{}.maxFramesPerSwipe)) continue;
            State after = board.Read();
            if (after[static_cast<std::size_t>(i)].left) {
                state = std::move(after);
                break;
            }
        }
    }
    return LeftCount(state);
}

std::string FormatResult(const std::string& scene, const SolveResult& r) {
    std::ostringstream out;
    if (r.solved) {
        out << scene << ": solved in " << r.moves.size() << " swipes (" << r.required << " of "
            << r.boats << " boats out; " << r.statesExplored << " states, " << r.swipesSimulated
            << " swipes and " << r.framesSimulated << " frames simulated)\n";
        for (std::size_t i = 0; i < r.moves.size(); ++i)
            out << "  " << (i + 1) << ". " << r.moves[i].Describe() << "\n";
    } else if (r.exhausted) {
        out << scene << ": no solution among the first " << r.statesExplored
            << " states; the search gave up\n";
    } else {
        out << scene << ": cannot be solved: " << r.required << " of " << r.boats
            << " boats must leave, and none of the " << r.statesExplored
            << " board states reachable gets them out\n";
    }
    return out.str();
}

}  // namespace tools
