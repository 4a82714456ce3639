#pragma once
// StateHash: a fingerprint of where a run ended, for checking that a replay reached the same end
// as the run it was recorded from. It covers every live scene object in creation order (name,
// active flag, local position and rotation, which are what the game's rules move) and the saved
// preferences file (the player record, the settings). Floats are hashed bit for bit: the replay
// runs the same code on the same inputs, so anything short of equality is a divergence.
#include <cstdint>
#include <string_view>

namespace harbour {

// FNV-1a over the live scene objects of the current run.
std::uint64_t HashScene();
// Folds the saved preferences file (or its absence) into a scene hash.
std::uint64_t HashWithSavedData(std::uint64_t sceneHash, std::string_view savedData, bool found);

}  // namespace harbour
