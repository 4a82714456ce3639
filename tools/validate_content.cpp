// harbour_validate: checks each level named on the command line (all six when none is named) for
// what would break play, through LevelValidator, and prints every problem with its file and
// object. Exit status 0 when there is none, 1 when there is one, 2 for a bad command line.
//
//     harbour_validate [--content DIR] [SCENE...]
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/LevelRun.h"
#include "tools/LevelValidator.h"

int main(int argc, char** argv) {
    std::vector<std::string> scenes;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: harbour_validate [--content DIR] [SCENE...]\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "harbour_validate: unknown option " << a << "\n";
            return 2;
        } else {
            scenes.push_back(a);
        }
    }
    if (scenes.empty())
        for (int n = 1; n <= 6; ++n) scenes.push_back("Level" + std::to_string(n));

    int problems = 0;
    for (const std::string& scene : scenes) {
        try {
            tools::LevelRun run(content);
            for (const tools::LevelProblem& p : tools::ValidateLevel(scene)) {
                std::cout << p.Describe() << "\n";
                ++problems;
            }
        } catch (const std::exception& e) {
            std::cout << "Scenes/" << scene << ".json: " << e.what() << "\n";
            ++problems;
        }
    }
    std::cout << scenes.size() << " levels checked, " << problems << " problems\n";
    return problems == 0 ? 0 : 1;
}
