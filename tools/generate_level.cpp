// harbour_generate: makes a harbour from a seed with the model's generator, proves it (the model's
// solver, then its shortest solution played with touches on the headless engine at 30, 60 and
// 144 frames a second) and writes it as a level file.
//
//     harbour_generate --seed S --swipes N [--boats B] [--size RxC] [--dead-ends SHARE]
//                      [--steps K] [--content DIR] [--out FILE]
//
// --size gives the lanes (rows down the screen by columns across); --dead-ends the wanted share of
// swipes along the solution that lead into a dead end (0 to 1). The file goes to --out (default
// harbour.json). Exit status 0 when the harbour meets its targets and is proven, 1 when the
// generator fell short or the proof failed (nothing is written), 2 for a bad command line.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "puzzle/Generator.h"
#include "puzzle/LevelDocument.h"
#include "tools/LevelRun.h"
#include "tools/LevelTool.h"
#include "tools/LiveHarbour.h"
#include "tools/ModelCheck.h"

int main(int argc, char** argv) {
    puzzle::GenerateOptions o;
    std::string content, out = "harbour.json";
    bool haveSeed = false, haveSwipes = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::cout << "usage: harbour_generate --seed S --swipes N [--boats B] [--size RxC]"
                             " [--dead-ends SHARE] [--steps K] [--content DIR] [--out FILE]\n";
                return 0;
            }
            if (i + 1 >= argc) {
                std::cerr << "harbour_generate: " << a << " takes a value\n";
                return 2;
            }
            const std::string v = argv[++i];
            if (a == "--seed") {
                o.seed = std::stoull(v);
                haveSeed = true;
            } else if (a == "--swipes") {
                o.swipes = tools::ParseCount(a, v);
                haveSwipes = true;
            } else if (a == "--boats") {
                o.boats = tools::ParseCount(a, v);
            } else if (a == "--steps") {
                o.maxSteps = tools::ParseCount(a, v);
            } else if (a == "--size") {
                const auto x = v.find('x');
                if (x == std::string::npos)
                    throw std::invalid_argument("--size takes rows x columns (5x4), not '" + v +
                                                "'");
                o.rows = tools::ParseCount("--size", v.substr(0, x));
                o.cols = tools::ParseCount("--size", v.substr(x + 1));
            } else if (a == "--dead-ends") {
                o.deadEndShare = std::stod(v);
            } else if (a == "--content") {
                content = v;
            } else if (a == "--out") {
                out = v;
            } else {
                std::cerr << "harbour_generate: unknown option " << a << " (--help lists them)\n";
                return 2;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "harbour_generate: " << e.what() << "\n";
        return 2;
    }
    if (!haveSeed || !haveSwipes) {
        std::cerr << "harbour_generate: --seed and --swipes are needed (--help)\n";
        return 2;
    }
    if (o.swipes < 1 || o.boats < 0 || o.boats > puzzle::kMaxBoats || o.rows < 0 || o.cols < 0 ||
        o.rows > 12 || o.cols > 12) {
        std::cerr << "harbour_generate: --swipes from 1, --boats up to " << puzzle::kMaxBoats
                  << ", --size up to 12x12\n";
        return 2;
    }

    const puzzle::Generated g = puzzle::Generate(o);
    std::cout << g.Describe() << "\n";
    const puzzle::Harbour h = g.layout.ToHarbour();
    for (std::size_t i = 0; i < g.solution.moves.size(); ++i)
        std::cout << "  " << (i + 1) << ". " << tools::DescribeSwipe(h, g.solution.moves[i])
                  << "\n";
    if (!g.reached || !g.solution.solved || !g.solution.Sound()) {
        std::cerr << "harbour_generate: no harbour met the targets within " << o.maxSteps
                  << " changes; try another seed or more --steps\n";
        return 1;
    }
    const puzzle::Document doc = puzzle::WriteLevel(g.layout);
    try {
        tools::LevelRun run(tools::ContentFolder(content).string());
        tools::LoadLevelScene("Generated", doc);
        const tools::CheckReport proof = tools::ReplaySolution(h, g.solution.moves);
        for (const std::string& f : proof.failures) std::cerr << "harbour_generate: " << f << "\n";
        if (!proof.Passed()) return 1;
        std::cout << "proven on the engine: " << proof.swipes
                  << " swipes played at 30, 60 and 144 frames a second\n";
    } catch (const std::exception& e) {
        std::cerr << "harbour_generate: the engine could not load the harbour: " << e.what()
                  << "\n";
        return 1;
    }
    std::ofstream file(out);
    file << doc.dump(1) << "\n";
    if (!file) {
        std::cerr << "harbour_generate: " << out << " cannot be written\n";
        return 1;
    }
    std::cout << "written to " << out << "\n";
    return 0;
}
