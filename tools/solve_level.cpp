// harbour_solve: the fewest swipes that clear each level named on the command line (a scene of
// the content folder or any level file; every campaign level when none is named), found by the
// harbour model's breadth-first search: a shortest solution, the states reached, the dead ends
// (states from which the harbour cannot be cleared) and the number of shortest solutions.
// --engine also runs the search that plays every swipe on the headless engine, as a check.
//
//     harbour_solve [--content DIR] [--max-states N] [--engine] [--list-order] [LEVEL...]
//
// Exit status 0 when every level can be solved, 1 when one cannot (or is unsound, or the search
// gave up), 2 for a bad command line or a level that cannot be read.
#include <iostream>
#include <string>

#include "puzzle/Solver.h"
#include "tools/LevelSolver.h"
#include "tools/LevelTool.h"
#include "tools/ModelCheck.h"

int main(int argc, char** argv) {
    std::string maxStates;
    bool engineToo = false, listOrder = false;
    const tools::ToolSpec spec{
        "harbour_solve",
        "harbour_solve [--content DIR] [--max-states N] [--engine] [--list-order] [LEVEL...]\n"
        "  prints the fewest swipes that clear each level (a scene name or a level file;\n"
        "  Level1 to the last campaign level when none is named)\n"
        "  --engine      also solve by playing every swipe on the headless engine\n"
        "  --list-order  also count the boats that leave when each is swiped once in order\n",
        {{"--max-states", &maxStates}},
        {{"--engine", &engineToo}, {"--list-order", &listOrder}}};
    return tools::RunLevelTool(argc, argv, spec, [&](const tools::LevelTarget& t) {
        const puzzle::LevelFile level = t.Read();
        const puzzle::Harbour& h = level.harbour;
        puzzle::SolveOptions o;
        if (!maxStates.empty()) o.maxStates = tools::ParseCount("--max-states", maxStates);
        puzzle::Solution s = puzzle::Solve(h, o);
        if (s.exhausted) {
            // Too many states to explore them all: the shortest solution alone.
            o.explore = false;
            s = puzzle::Solve(h, o);
        }
        const std::string& name = level.file;
        if (!s.solved) {
            std::cout << name << ": "
                      << (s.exhausted
                              ? "no solution among the first " + std::to_string(s.states) +
                                    " states; the search gave up\n"
                              : "cannot be solved: none of the " + std::to_string(s.states) +
                                    " reachable states clears it\n");
            return 1;
        }
        std::cout << name << ": solved in " << s.Fewest() << " swipes (" << h.Required() << " of "
                  << h.boats.size() << " boats out; " << s.states << " states";
        if (s.deadEnds >= 0)
            std::cout << ", " << s.deadEnds << " dead ends, " << s.shortest
                      << " shortest solutions, " << static_cast<int>(s.deadEndShare * 100 + 0.5)
                      << "% of the swipes along it into a dead end";
        std::cout << (puzzle::MustMoveTwice(h, s) ? "; a boat must move twice" : "") << ")\n";
        for (std::size_t i = 0; i < s.moves.size(); ++i)
            std::cout << "  " << (i + 1) << ". " << tools::DescribeSwipe(h, s.moves[i]) << "\n";
        int status = 0;
        if (!s.Sound()) {
            std::cout << "  unsound: " << s.flawed << " swipes whose outcome the frame rate could "
                      << "change, the first " << tools::DescribeSwipe(h, s.flawSwipe) << ": "
                      << puzzle::Describe(s.flaw) << "\n";
            status = 1;
        }
        if (engineToo || listOrder) {
            t.Load(level);
            if (engineToo) {
                const tools::SolveResult r = tools::SolveLevel(t.scene);
                std::cout << "  on the engine: "
                          << (r.solved ? std::to_string(r.moves.size()) + " swipes"
                                       : std::string("not solved"))
                          << " (" << r.statesExplored << " states, " << r.framesSimulated
                          << " frames)\n";
                if (!r.solved || static_cast<int>(r.moves.size()) != s.Fewest()) status = 1;
            }
            if (listOrder)
                std::cout << "  in list order without thought: " << tools::ExitsInListOrder(t.scene)
                          << " of " << h.boats.size() << " boats leave\n";
        }
        return status;
    });
}
