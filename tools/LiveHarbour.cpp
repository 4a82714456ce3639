/*
 * Ties the boats of the loaded board to those of a puzzle model by index, so that a model state
 * can be set up on the board, swiped through the engine's touch input and compared with what the
 * model predicts. A level has to be loaded and started first, and its boats must stand in the
 * model's start state when a LiveHarbour is constructed. After that, placing and reading boats
 * step no frame; the engine advances only while a swipe plays.
 */
#include "tools/LiveHarbour.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/HeadlessTouches.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/physics/Collider.h"
#include "flow/HarbourModel.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"

namespace tools {

namespace {

// How far a swipe drags, in world units on the water, and over how many frames: well past the
// board's swipe threshold on any screen the camera fit allows.
constexpr float kDrag = 3.0f;
constexpr int kDragFrames = 4;

// A Row lane runs along world z and a Column lane along world x. AlongOf and the assignment in Put
// rely on the same mapping, so the three have to change together.
engine::Vector3 Axis(puzzle::Axis a) {
    return a == puzzle::Axis::Row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
}

float AlongOf(const engine::Vector3& p, puzzle::Axis a) {
    return a == puzzle::Axis::Row ? p.z : p.x;
}

}  // namespace

void RegisterLevelScene(const std::string& name, const puzzle::Document& scene) {
    HarbourModel::RegisterScene(name, scene);
}

void LoadLevelScene(const std::string& name, const puzzle::Document& scene) {
    RegisterLevelScene(name, scene);
    engine::SceneManager::LoadScene(name);
    engine::Engine::Steps(2);  // the frame that builds the scene and the one that starts it
    if (LevelManager::IsNull()) throw std::runtime_error(name + ": the scene has no board");
}

// The listing order of the board becomes the shared index of boats_, rotations_ and model_.boats.
// The model is held by reference and must outlive this object. Rotations are recorded as the boats
// face now and restored by Put, so construct this before a boat has sailed.
LiveHarbour::LiveHarbour(const puzzle::Harbour& model) : model_(model) {
    if (LevelManager::IsNull()) throw std::runtime_error("no board (LevelManager) is loaded");
    const auto& listed = LevelManager::Instance()->boatMovements;
    if (listed.size() != model.boats.size())
        throw std::runtime_error("the board lists " + std::to_string(listed.size()) +
                                 " boats and the model has " + std::to_string(model.boats.size()));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        BoatMovement* b = listed[i].Get();
        const puzzle::Boat& m = model.boats[i];
        if (!b) throw std::runtime_error("the board lists a boat that is not there");
        const bool vertical = b->direction == Direction::Vertical;
        if (vertical != (m.axis == puzzle::Axis::Column))
            throw std::runtime_error(b->Owner().Name() + ": its heading class is not the model's");
        boats_.push_back(listed[i]);
        rotations_.push_back(b->GetTransform().Rotation());
    }
    const puzzle::State start = model.Start();
    // The comparison is between grid states, so a deviation that Read rounds away is accepted.
    const puzzle::State here = Read();
    for (std::size_t i = 0; i < boats_.size(); ++i)
        if (here.at[i] != start.at[i])
            throw std::runtime_error(
                model.boats[i].name + ": the board has it at " +
                std::to_string(puzzle::ToWorld(here.At(static_cast<int>(i)))) + ", the model at " +
                std::to_string(puzzle::ToWorld(start.At(static_cast<int>(i)))));
}

std::vector<std::optional<float>> LiveHarbour::Positions() const {
    std::vector<std::optional<float>> out(boats_.size());
    for (std::size_t i = 0; i < boats_.size(); ++i) {
        BoatMovement* b = boats_[i].Get();
        // A boat entering its exit course is still active, so canMoveToPath is tested as well;
        // ActiveSelf covers boats that Put or Swipe switched off.
        if (!b || b->HasLeft() || b->canMoveToPath || !b->Owner().ActiveSelf()) continue;
        out[i] = AlongOf(b->GetTransform().Position(), model_.boats[i].axis);
    }
    return out;
}

puzzle::State LiveHarbour::Read() const {
    return HarbourModel::ReadBoard(model_);
}

void LiveHarbour::Put(const puzzle::State& s) {
    for (std::size_t i = 0; i < boats_.size(); ++i) {
        BoatMovement* b = boats_[i].Get();
        if (!b) throw std::runtime_error("a boat of the board has been removed");
        engine::SceneObject& o = b->Owner();
        // A slide still running would keep moving the boat after it has been placed.
        engine::Tween::Kill(o);
        if (s.Gone(static_cast<int>(i))) {
            if (o.ActiveSelf()) o.SetActive(false);
            continue;
        }
        // At rest, facing as it was placed, its hull on (an exit switches it off).
        b->ResetToRest();
        engine::Transform& t = o.GetTransform();
        t.SetRotation(rotations_[i]);
        engine::Vector3 p = t.Position();
        const float along = puzzle::ToWorld(s.At(static_cast<int>(i)));
        (model_.boats[i].axis == puzzle::Axis::Row ? p.z : p.x) = along;
        t.SetPosition(p);
        // Switched on only after the move, so the boat does not become active at its old place.
        if (!o.ActiveSelf()) o.SetActive(true);
    }
}

// The sign of swipe.way turns the drag: -1 on a Row lane drags by (0, 0, -3). An empty result also
// covers a boat that never started, not just one still busy after maxFrames.
std::optional<int> LiveHarbour::Swipe(puzzle::Swipe swipe, int maxFrames) {
    BoatMovement* boat = boats_[swipe.boat].Get();
    if (!boat || !boat->Owner().ActiveSelf())
        throw std::runtime_error("a swipe of a boat that has left");
    const engine::Vector3 from = boat->GetTransform().Position();
    const engine::Vector3 to =
        from + Axis(model_.boats[swipe.boat].axis) * (kDrag * static_cast<float>(swipe.way));
    engine::HeadlessTouches::SwipeWorld(engine::HeadlessTouches::NextFrame(), from, to,
                                        kDragFrames);
    // Stillness before the drag takes effect looks like the rest after the slide back, and this
    // flag tells them apart. With a 4-frame drag, a boat that has not begun by frame 7 ends the
    // wait.
    bool started = false;
    for (int frames = 1; frames <= maxFrames; ++frames) {
        engine::Engine::Step();
        if (boat->canMoveToPath) {
            // Out of the harbour and on its course: it has left.
            engine::Tween::Kill(boat->Owner());
            // Once this flag is cleared, being switched off is what makes Positions report the
            // boat as gone.
            boat->canMoveToPath = false;
            boat->isMove = false;
            boat->Owner().SetActive(false);
            return frames;
        }
        // The drag takes its frames first; then the boat sails, touches and slides back.
        if (boat->isMove || engine::Tween::IsTweening(boat->Owner()))
            started = true;
        else if (started)
            return frames;
        else if (frames > kDragFrames + 2)
            return std::nullopt;  // the board never set it sailing
    }
    return std::nullopt;
}

// Takes the first boat's speed for the whole board, or 5 without one. At speed 5 and 1/30 s a step
// is about 0.17 units; speed 60 would give 2 and is capped at 1.
float LiveHarbour::StepLength() const {
    float speed = 5.0f;
    if (!boats_.empty())
        if (BoatMovement* b = boats_.front().Get()) speed = b->movementSpeed;
    return std::min(1.0f, speed * engine::Engine::Headless()->FrameTime());
}

// Needs one entry in live for each model boat, in the same order. A boat gone on one side only is
// a difference at any tolerance and does not count in worst. Resting at 4.3 where the model wants
// 4 is reported at tolerance 0.18 but passes at 0.5.
Agreement Compare(const puzzle::Harbour& model, const puzzle::State& expected,
                  const std::vector<std::optional<float>>& live, float tolerance) {
    Agreement a;
    for (std::size_t i = 0; i < model.boats.size(); ++i) {
        const std::string& name = model.boats[i].name;
        const bool gone = expected.Gone(static_cast<int>(i));
        if (gone != !live[i].has_value()) {
            a.differences.push_back(
                name +
                (gone ? ": the model has it leave; on the board it rests at " +
                            std::to_string(*live[i])
                      : ": on the board it left; the model has it rest at " +
                            std::to_string(puzzle::ToWorld(expected.At(static_cast<int>(i))))));
            continue;
        }
        if (gone) continue;
        const float want = puzzle::ToWorld(expected.At(static_cast<int>(i)));
        const float off = std::fabs(*live[i] - want);
        a.worst = std::max(a.worst, off);
        if (off > tolerance)
            a.differences.push_back(name + ": rests at " + std::to_string(*live[i]) +
                                    " on the board, at " + std::to_string(want) + " in the model");
    }
    return a;
}

}  // namespace tools
