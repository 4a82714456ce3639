// Level documents: the bytes are a level scene's document, loaded as the game loads a level, with
// the real content (the boats, courses, effects and screens it names come from content/), and then
// played: every boat of the board is swiped one way along its axis, the board is left to settle,
// and swiped the other way. A document the loader refuses is a pass; nothing it half-built may
// stay, and nothing a boat does on any board may crash or trip a sanitizer.
// Promise: after a refused document the scene holds no object.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "gameplay/LevelManager.h"

namespace {

// Frames a swipe is given to settle (a boat on its way out takes the longest).
constexpr int kSettleFrames = 240;
// Boats swiped at most, so one input stays quick.
constexpr std::size_t kMostBoats = 12;

bool Still(const LevelManager& board) {
    for (const auto& ref : board.boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

void Settle(engine::HeadlessRun& run) {
    for (int i = 0; i < kSettleFrames && engine::Engine::Running(); ++i) {
        run.Step();
        const LevelManager* board = LevelManager::Find();
        if (!board || Still(*board)) return;
    }
}

// A swipe along the boat's axis through the main camera, as a finger would make it.
void SwipeBoat(engine::HeadlessRun& run, const LevelManager& board, const BoatMovement& boat,
               float sign) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Vector3 axis =
        (boat.direction == Direction::Vertical ? board.GetTransform().Right()
                                               : board.GetTransform().Forward()) *
        sign;
    const engine::Vector3 from = boat.GetTransform().Position();
    const engine::Vector3 a = camera->WorldToScreenPoint(from);
    const engine::Vector3 b = camera->WorldToScreenPoint(from + axis * 2.0f);
    engine::HeadlessPlatform& platform = run.Platform();
    platform.Swipe(platform.Frame() + 1, {a.x, a.y}, {b.x, b.y}, 6);
    run.Step(8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Json doc = engine::Json::parse(fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    engine::HeadlessRun run(engine::RunSettings{.storageFolder = fuzz::FreshFolder()});
    run.Platform().SetKeepAudio(false);
    run.Platform().SetDrawFrames(false);
    // The document stands in for a level scene; everything it names is the real content's.
    auto prefab = std::make_shared<engine::Prefab>("Scenes/FuzzLevel", std::move(doc));
    engine::SceneManager::RegisterScene("FuzzLevel", [prefab] { prefab->Instantiate(); });
    engine::SceneManager::LoadScene("FuzzLevel");
    run.Step(2);
    const engine::Scene* scene = engine::SceneManager::GetSceneByName("FuzzLevel");
    if (scene && !scene->LoadFailure().empty()) {
        for (engine::SceneObject* o : engine::SceneObject::AllObjects())
            fuzz::Require(o->SceneHandle() != scene->Handle(),
                          "a refused document leaves nothing in its scene");
        return 0;
    }

    const LevelManager* found = LevelManager::Find();
    if (!found) {
        run.Step(3);
        return 0;
    }
    std::vector<engine::Ref<BoatMovement>> boats = found->boatMovements;
    if (boats.size() > kMostBoats) boats.resize(kMostBoats);
    for (float sign : {1.0f, -1.0f})
        for (const auto& ref : boats) {
            if (!engine::Engine::Running()) return 0;
            const LevelManager* board = LevelManager::Find();
            const BoatMovement* boat = ref.Get();
            if (!board || !boat) continue;
            SwipeBoat(run, *board, *boat, sign);
            Settle(run);
        }
    return 0;
}
