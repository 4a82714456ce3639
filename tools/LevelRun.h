#pragma once
// LevelRun: the headless run a level tool works in, for the length of a scope: seed 1, the
// content folder given (the repository's content/ when empty), no audio kept and no pictures
// built, since a tool looks at neither. GameLevels() names the levels the game plays, for a tool
// that is given none.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "flow/GameManager.h"
#include "player/UtilityGame.h"

namespace tools {

// The scenes of the game's levels, "Level1" to the last level (UtilityGame::MaxLevel), in order.
inline std::vector<std::string> GameLevels() {
    std::vector<std::string> scenes;
    for (int level = 1; level <= UtilityGame::MaxLevel; ++level)
        scenes.push_back(GameManager::LevelSceneName(level));
    return scenes;
}

class LevelRun {
  public:
    explicit LevelRun(const std::string& contentRoot) : run_(Settings(contentRoot)) {
        run_.Platform().SetKeepAudio(false);
        run_.Platform().SetDrawFrames(false);
    }

  private:
    static engine::RunSettings Settings(const std::string& contentRoot) {
        engine::RunSettings run;
        if (!contentRoot.empty()) run.contentRoot = contentRoot;
        run.randomSeed = 1;
        return run;
    }

    engine::HeadlessRun run_;
};

}  // namespace tools
