#include "puzzle/Endless.h"

#include <algorithm>
#include <cstdlib>

namespace puzzle {

int EndlessAim(int number) {
    return std::min(kEndlessTop, 16 + std::max(0, number - 1) / 6);
}

EndlessLevel MakeEndlessLevel(std::uint64_t seed, int number) {
    EndlessLevel best;
    best.aim = EndlessAim(number);
    bool twice = false;
    // The generator on a budget of work. A harbour that no boat must move twice in (the search
    // found only a chain) gets a second, smaller budget on another stream of seeds, and so does
    // one that cannot be cleared (not seen yet); the better of the two is kept.
    for (int attempt = 0; attempt < 8 && (!best.solution.solved || !twice); ++attempt) {
        if (attempt >= 2 && best.solution.solved) break;
        GenerateOptions o;
        // One stream of seeds per (seed, number, attempt).
        o.seed = (seed * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(number) << 20) ^
                 static_cast<std::uint64_t>(attempt);
        o.swipes = best.aim;
        o.maxSteps = 1 << 20;  // the work decides
        o.maxWork = attempt == 0 ? kEndlessWork : kEndlessWork / 2;
        o.maxStates = kEndlessCandidate;
        o.analyse = false;
        Generated g = Generate(o);
        ++best.attempts;
        best.work += g.work;
        if (!g.solution.solved || !g.solution.Sound()) continue;
        const bool gTwice = MustMoveTwice(g.layout.ToHarbour(), g.solution);
        const auto off = [&](const Solution& s) { return std::abs(s.Fewest() - best.aim); };
        if (!best.solution.solved || (gTwice && !twice) ||
            (gTwice == twice && off(g.solution) < off(best.solution))) {
            best.layout = std::move(g.layout);
            best.solution = std::move(g.solution);
            twice = gTwice;
        }
    }
    return best;
}

}  // namespace puzzle
