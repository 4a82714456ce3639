#pragma once
// HarbourModel: the board of the running level seen through the harbour model (puzzle/): the
// model of a level scene, the live board read into a model state, the next swipe of a shortest
// solution from there, and the endless harbour's scenes, built in memory from the model.
//
// For the HUD and its screens (hint, undo, the endless mode):
//   HarbourModel::ForScene("Level3")            the model of a level (from its scene document)
//   HarbourModel::ReadBoard(model)              the live board as a model state
//   HarbourModel::Hint()                        the boat to swipe next and which way, or none
//   HarbourModel::LoadEndless(seed, number)     makes an endless harbour and loads it as a scene
//
// A level's model is read once per run and kept; reading the board needs it at rest (a boat
// sailing or sliding back reads where it is at that moment, which the model may not know).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "puzzle/Endless.h"
#include "puzzle/Harbour.h"
#include "puzzle/LevelDocument.h"

class BoatMovement;
class LevelManager;

namespace HarbourModel {

// The scene name the endless harbours load under.
inline constexpr const char* kEndlessScene = "Endless";

// The model of a level scene: its document under Scenes/, or the endless harbour made last; the
// level table's numberRequire for "LevelN". Raises std::runtime_error naming the scene's file
// when it cannot be read into the model.
const puzzle::Harbour& ForScene(const std::string& scene);

// The board's boats as the level started, in the model's order. The board takes a boat off its
// list once it has finished its exit course, so after the first exit the list no longer lines
// up with the model's boats; a list kept from the start does (a boat destroyed since is gone).
using BoatList = std::vector<engine::Ref<BoatMovement>>;

// Where the boats of the loaded board rest, in the model's terms (its boats matched by the
// board's order): a boat that has left, or is on its way out, is gone. The first form reads the
// board's list as it is now (right while no boat has finished leaving).
puzzle::State ReadBoard(const puzzle::Harbour& model);
puzzle::State ReadBoard(const puzzle::Harbour& model, const BoatList& boats);
// World position of a boat of the model at its place in `state` (the height is the board's).
engine::Vector3 WorldPosition(const puzzle::Harbour& model, const puzzle::State& state, int boat);

struct HintSwipe {
    int boat = 0;               // index in the board's list (or the list given)
    engine::Vector3 direction;  // the world direction it should sail
    puzzle::Swipe swipe;
};
// The first swipe of a shortest solution from the board as it is now, for the loaded level; none
// when there is no board, a boat still moves, or it can no longer be cleared.
std::optional<HintSwipe> Hint();
std::optional<HintSwipe> Hint(const BoatList& boats);

// Registers a level document as a scene of that name, built in memory when it loads, with its
// model (read from the document) kept for ForScene.
void RegisterScene(const std::string& name, const puzzle::Document& scene, int required = 0);

// Makes the endless harbour `number` of `seed`, registers it as the scene kEndlessScene and asks
// for it to load (it loads in the next frame, as any level). Returns what was made.
const puzzle::EndlessLevel& LoadEndless(std::uint64_t seed, int number);

}  // namespace HarbourModel
