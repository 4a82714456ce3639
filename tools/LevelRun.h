#pragma once
// LevelRun: the headless run a level tool works in, for the length of a scope: seed 1, the
// content folder given (the repository's content/ when empty), no audio kept and no pictures
// built, since a tool looks at neither.
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"

namespace tools {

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
