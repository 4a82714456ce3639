/*
 * Supplies the functions that build level scenes; registering them builds and counts nothing until
 * a scene is loaded.
 */
#include "tests/support/game/LevelScenes.h"

#include <memory>
#include <stdexcept>

#include "engine/Assets.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "flow/GameManager.h"
#include "player/UtilityGame.h"

namespace support {

void RegisterLevelScenes(std::map<std::string, int>& builds,
                         std::function<void(const std::string& scene)> build) {
    for (int level = 1; level <= UtilityGame::MaxLevel; ++level) {
        const std::string name = GameManager::LevelSceneName(level);
        // `builds` is held by reference, so the map must outlive the registered scenes; `build`
        // and `name` are copied.
        engine::SceneManager::RegisterScene(name, [&builds, build, name] {
            build(name);
            // Counted only once `build` has returned, so a build that throws adds nothing.
            ++builds[name];
        });
    }
}

std::function<void(const std::string& scene)> Instantiating(std::vector<std::string> paths) {
    // The scene name is ignored: every level gets the same content.
    return [paths = std::move(paths)](const std::string&) {
        for (const std::string& path : paths) {
            auto prefab = engine::Assets::Load<engine::Prefab>(path);
            if (!prefab) throw std::runtime_error("no " + path);
            prefab->Instantiate();
        }
    };
}

}  // namespace support
