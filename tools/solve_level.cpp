// harbour_solve: the fewest swipes that clear each level named on the command line (all six when
// none is named), found by LevelSolver on the headless engine. Exit status 0 when every level can
// be solved, 1 when one cannot (or the search gave up), 2 for a bad command line or a level that
// cannot be loaded.
//
//     harbour_solve [--content DIR] [--max-states N] [--list-order] [SCENE...]
//
// --list-order also prints how many boats leave when each is swiped once in the board's order.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/LevelRun.h"
#include "tools/LevelSolver.h"

int main(int argc, char** argv) {
    std::vector<std::string> scenes;
    std::string content;
    tools::SolverSettings settings;
    bool listOrder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--content" || a == "--max-states") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--content") {
                content = v;
            } else {
                try {
                    settings.maxStates = std::stoi(v);
                } catch (const std::exception&) {
                    std::cerr << "harbour_solve: --max-states takes a number, not '" << v << "'\n";
                    return 2;
                }
            }
        } else if (a == "--list-order") {
            listOrder = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: harbour_solve [--content DIR] [--max-states N] [--list-order] "
                         "[SCENE...]\n"
                         "  prints the fewest swipes that clear each level (Level1 to Level6 "
                         "when none is named)\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "harbour_solve: unknown option " << a << "\n";
            return 2;
        } else {
            scenes.push_back(a);
        }
    }
    if (scenes.empty())
        for (int n = 1; n <= 6; ++n) scenes.push_back("Level" + std::to_string(n));

    int status = 0;
    for (const std::string& scene : scenes) {
        try {
            tools::LevelRun run(content);
            const tools::SolveResult r = tools::SolveLevel(scene, settings);
            std::cout << tools::FormatResult(scene, r);
            if (listOrder)
                std::cout << "  in list order without thought: " << tools::ExitsInListOrder(scene)
                          << " of " << r.boats << " boats leave\n";
            if (!r.solved) status = status == 2 ? 2 : 1;
        } catch (const std::exception& e) {
            std::cerr << "harbour_solve: " << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}
