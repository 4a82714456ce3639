/*
 * Translates between the running scene and the puzzle solver. A scene's document becomes a
 * puzzle::Harbour, cached by scene name for the run; live boats are read into a State in the
 * solver's integer units, and solver results are turned back into world positions and swipe
 * directions. Boats are matched by index throughout, so the model and the live list must keep the
 * same order. Generated harbours enter the same cache under a scene name before that scene is
 * loaded.
 */
#include "flow/HarbourModel.h"

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "data/LevelData.h"
#include "data/ResourcesFolderPath.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "puzzle/Solver.h"

namespace HarbourModel {

namespace {

// Map entries stay put when others are added, so the references ForScene returns remain valid. The
// endless level is kept here for the same purpose, but the next LoadEndless overwrites it.
struct Models {
    std::map<std::string, puzzle::Harbour> byScene;
    puzzle::EndlessLevel endless;
};
Models& Run() {
    return engine::RunState<Models>();
}

// The level table's numberRequire of "LevelN", or 0 (every boat) for any other scene.
int RequiredFor(const std::string& scene) {
    const std::string prefix = "Level";
    if (scene.rfind(prefix, 0) != 0 || scene.size() == prefix.size()) return 0;
    int n = 0;
    for (std::size_t i = prefix.size(); i < scene.size(); ++i) {
        // The bound is tested before multiplying, so n never exceeds 1000009 and cannot overflow.
        // "Level12" goes 0, 1, 12; "Level1a" gives 0.
        if (scene[i] < '0' || scene[i] > '9' || n > 100000) return 0;
        n = n * 10 + (scene[i] - '0');
    }
    auto table = engine::Assets::Load<LevelData>(
        std::string(ResourcesFolderPath::FOLDER_CONFIGURATION) + "LevelData");
    if (table)
        for (const LevelElement& e : table->levelElements)
            if (e.level == n) return e.numberRequire;
    return 0;
}

// A boat with canMoveToPath set already counts as gone, even if its object is still active, so the
// solver treats its place as free.
bool Gone(const BoatMovement* b) {
    return !b || b->HasLeft() || b->canMoveToPath || !b->Owner().ActiveSelf();
}

}  // namespace

const puzzle::Harbour& ForScene(const std::string& scene) {
    Models& m = Run();
    if (auto it = m.byScene.find(scene); it != m.byScene.end()) return it->second;
    // A failure here or in ReadLevel throws before anything is cached, so a later call tries
    // again.
    auto doc = engine::Assets::Load<engine::Prefab>("Scenes/" + scene);
    if (!doc) throw std::runtime_error("Scenes/" + scene + ".json: there is no such level scene");
    puzzle::LevelFile level = puzzle::ReadLevel(doc->Document(), "Scenes/" + scene + ".json",
                                                engine::Assets::ContentRoot(), RequiredFor(scene));
    return m.byScene.emplace(scene, std::move(level.harbour)).first->second;
}

puzzle::State ReadBoard(const puzzle::Harbour& model) {
    if (LevelManager::IsNull()) return {};
    return ReadBoard(model, LevelManager::Instance()->boatMovements);
}

puzzle::State ReadBoard(const puzzle::Harbour& model, const BoatList& boats) {
    puzzle::State s;
    for (std::size_t i = 0; i < model.boats.size(); ++i) {
        // A list shorter than the model is accepted: the boats it lacks count as gone.
        const BoatMovement* b = i < boats.size() ? boats[i].Get() : nullptr;
        if (Gone(b)) {
            s.at[i] = puzzle::State::kGone;
            continue;
        }
        const engine::Vector3 p = b->GetTransform().Position();
        // A Row boat slides along z and the others along x. Rounding absorbs small float errors: a
        // scaled coordinate of 2.98 is stored as 3.
        const float along = model.boats[i].axis == puzzle::Axis::Row ? p.z : p.x;
        s.at[i] = static_cast<std::int16_t>(std::lround(along * puzzle::kPerUnit));
    }
    return s;
}

engine::Vector3 WorldPosition(const puzzle::Harbour& model, const puzzle::State& state, int boat) {
    const puzzle::Boat& b = model.boats[static_cast<std::size_t>(boat)];
    // The model holds no height, so it is taken from the live boat, or is 0 when there is none.
    float y = 0;
    if (!LevelManager::IsNull()) {
        const auto& boats = LevelManager::Instance()->boatMovements;
        if (static_cast<std::size_t>(boat) < boats.size())
            if (const BoatMovement* live = boats[static_cast<std::size_t>(boat)].Get())
                y = live->GetTransform().Position().y;
    }
    const float along = puzzle::ToWorld(state.At(boat)), lane = puzzle::ToWorld(b.lane);
    return b.axis == puzzle::Axis::Row ? engine::Vector3{lane, y, along}
                                       : engine::Vector3{along, y, lane};
}

std::optional<HintSwipe> Hint() {
    if (LevelManager::IsNull()) return std::nullopt;
    return Hint(LevelManager::Instance()->boatMovements);
}

std::optional<HintSwipe> Hint(const BoatList& boats) {
    if (LevelManager::IsNull()) return std::nullopt;
    const puzzle::Harbour* model = nullptr;
    try {
        model = &ForScene(engine::SceneManager::ActiveScene().Name());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // With unequal counts the indices would not line up, and the hint could point at the wrong
    // boat.
    if (boats.size() != model->boats.size()) return std::nullopt;
    // A boat in motion has no settled position to solve from, so no hint is given until the board
    // is at rest.
    for (const auto& ref : LevelManager::Instance()->boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath || engine::Tween::IsTweening(b->Owner()))
                return std::nullopt;
    const auto swipe = puzzle::Hint(*model, ReadBoard(*model, boats));
    if (!swipe) return std::nullopt;
    HintSwipe h;
    h.boat = swipe->boat;
    h.swipe = *swipe;
    const bool row = model->boats[swipe->boat].axis == puzzle::Axis::Row;
    // The axis vector is scaled by the way: a Row boat with way -1 gets (0, 0, -1).
    h.direction = (row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0}) *
                  static_cast<float>(swipe->way);
    return h;
}

void RegisterScene(const std::string& name, const puzzle::Document& scene, int required) {
    auto doc = std::make_shared<engine::Prefab>("Scenes/" + name, scene);
    // The lambda shares ownership of the document, which must outlive this call because the scene
    // is built from it later.
    engine::SceneManager::RegisterScene(name, [doc] { doc->Instantiate(); });
    // Overwriting matters when a name is reused, as the endless scene's is: a plain emplace would
    // keep the previous harbour and hints would be solved for the wrong board.
    Run().byScene.insert_or_assign(name, puzzle::ReadLevel(scene, "Scenes/" + name + ".json",
                                                           engine::Assets::ContentRoot(), required)
                                             .harbour);
}

const puzzle::EndlessLevel& LoadEndless(std::uint64_t seed, int number) {
    Models& m = Run();
    m.endless = puzzle::MakeEndlessLevel(seed, number);
    // Registration has to precede LoadScene, so that the name already leads to the new layout and
    // its model.
    RegisterScene(kEndlessScene, puzzle::WriteLevel(m.endless.layout));
    engine::SceneManager::LoadScene(kEndlessScene);
    return m.endless;
}

}  // namespace HarbourModel
