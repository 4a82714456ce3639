#pragma once
// LiveHarbour: the level loaded in the running engine, seen through the harbour model. It reads
// the live board into a model state, puts the board into any model state, and swipes a boat the
// way a player does: a drag on the screen from the boat's centre, through the headless
// platform's touches, so the board's own input path (selection ray, swipe angle, steering) runs.
//
// Putting a state: boats keep their objects; a boat that has left is switched off (no contacts,
// no notices), and one back in the harbour is at rest, facing as it was placed, its hull on. A
// swipe ends when the swiped boat rests (its slide back landed) or has left onto its exit
// course; the course decides nothing on the board, so it is not sailed.
//
// Needs a running headless engine (engine::HeadlessRun or tools::LevelRun).
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "puzzle/Harbour.h"
#include "puzzle/LevelDocument.h"

class BoatMovement;

namespace tools {

// Registers the document as a scene of that name, built in memory when it loads.
void RegisterLevelScene(const std::string& name, const puzzle::Document& scene);
// Registers it, loads it and steps the frames that build and start it. Raises std::runtime_error
// naming the scene when it has no board.
void LoadLevelScene(const std::string& name, const puzzle::Document& scene);

class LiveHarbour {
  public:
    // The board of the loaded level, its boats matched with the model's by the board's order.
    // Raises std::runtime_error when they do not match (count, axis, lane, length, start).
    explicit LiveHarbour(const puzzle::Harbour& model);

    // Where every boat is, in world units along its axis (none once it has left).
    std::vector<std::optional<float>> Positions() const;
    // The model state nearest to the board: positions rounded to the quarter-unit grid.
    puzzle::State Read() const;
    void Put(const puzzle::State& s);

    // Swipes boat `swipe.boat` by a drag on the screen and steps until the board is still.
    // Returns the frames stepped, or none when the boat still moved after `maxFrames`.
    std::optional<int> Swipe(puzzle::Swipe swipe, int maxFrames = 4000);

    // The world units one frame's step takes a sailing boat at the run's frame time.
    float StepLength() const;

  private:
    const puzzle::Harbour& model_;
    std::vector<engine::Ref<BoatMovement>> boats_;
    std::vector<engine::Quaternion> rotations_;
};

// How far the board is from a model state: the largest difference along a boat's axis (world
// units), with a description of every boat that differs by more than `tolerance` or whose
// leaving differs. Empty `differences` when they agree.
struct Agreement {
    float worst = 0;
    std::vector<std::string> differences;
};
Agreement Compare(const puzzle::Harbour& model, const puzzle::State& expected,
                  const std::vector<std::optional<float>>& live, float tolerance);

}  // namespace tools
