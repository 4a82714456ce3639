// harbour_validate: checks each level named on the command line (a scene of the content folder
// or any level file; every campaign level when none is named) for what would break play, and that
// the level and its harbour model agree (LevelValidator, ModelCheck). Prints every problem with
// its file and object.
//
//     harbour_validate [--content DIR] [LEVEL...]
//
// Exit status 0 when there is none, 1 when there is one, 2 for a bad command line.
#include <iostream>
#include <string>

#include "tools/LevelTool.h"
#include "tools/LevelValidator.h"
#include "tools/ModelCheck.h"

int main(int argc, char** argv) {
    int levels = 0, problems = 0;
    const tools::ToolSpec spec{"harbour_validate",
                               "harbour_validate [--content DIR] [LEVEL...]\n"
                               "  checks each level (a scene name or a level file; Level1 to the "
                               "last campaign level when none is named)\n",
                               {},
                               {}};
    const int status = tools::RunLevelTool(argc, argv, spec, [&](const tools::LevelTarget& t) {
        ++levels;
        std::vector<tools::LevelProblem> found;
        if (t.inContent) found = tools::ValidateLevel(t.scene);
        for (tools::LevelProblem& p : tools::CheckLevelModel(t)) found.push_back(std::move(p));
        for (const tools::LevelProblem& p : found) std::cout << p.Describe() << "\n";
        problems += static_cast<int>(found.size());
        return found.empty() ? 0 : 1;
    });
    std::cout << levels << " levels checked, " << problems << " problems\n";
    return status;
}
