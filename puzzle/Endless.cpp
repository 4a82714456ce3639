#include "puzzle/Endless.h"

#include <algorithm>

namespace puzzle {

int EndlessAim(int number) {
    return std::min(22, 16 + std::max(0, number - 1) / 6);
}

EndlessLevel MakeEndlessLevel(std::uint64_t seed, int number) {
    EndlessLevel best;
    best.aim = EndlessAim(number);
    // Six seeds for the aim; should none of them give a harbour that can be cleared (the
    // generator's budget is small), more until one does.
    for (int attempt = 0; attempt < 24; ++attempt) {
        if (attempt >= 6 && best.solution.solved) break;
        GenerateOptions o;
        // One stream of seeds per (seed, number, attempt).
        o.seed = (seed * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(number) << 20) ^
                 static_cast<std::uint64_t>(attempt);
        o.swipes = best.aim;
        o.maxSteps = 160;
        o.maxStates = 3000;
        o.analyse = false;
        Generated g = Generate(o);
        ++best.attempts;
        if (!g.solution.solved || !g.solution.Sound()) continue;
        if (g.solution.Fewest() > best.solution.Fewest()) {
            best.layout = std::move(g.layout);
            best.solution = std::move(g.solution);
        }
        if (best.solution.Fewest() >= best.aim - kShortfall) break;
    }
    return best;
}

}  // namespace puzzle
