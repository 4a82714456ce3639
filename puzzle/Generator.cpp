#include "puzzle/Generator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace puzzle {

namespace {

using Rng = std::mt19937_64;

int Pick(Rng& rng, int n) {
    return static_cast<int>(rng() % static_cast<std::uint64_t>(n));
}
bool Chance(Rng& rng, double p) {
    return static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0) < p;
}

// Opens an end of the boat's lane when neither is open.
void GiveExit(Layout& l, const LayoutBoat& b, Rng& rng) {
    const Side lo = b.axis == Axis::Row ? Side::Left : Side::Top;
    const Side hi = b.axis == Axis::Row ? Side::Right : Side::Bottom;
    if (!l.HasExit(lo, b.lane) && !l.HasExit(hi, b.lane))
        l.SetExit(Chance(rng, 0.5) ? lo : hi, b.lane, true);
}

bool RandomPlace(Layout& l, LayoutBoat& b, int except, Rng& rng) {
    for (int tries = 0; tries < 60; ++tries) {
        LayoutBoat c = b;
        c.axis = Chance(rng, 0.5) ? Axis::Row : Axis::Column;
        const int lanes = c.axis == Axis::Row ? l.rows : l.cols;
        const int along = c.axis == Axis::Row ? l.cols : l.rows;
        if (along < c.cells) continue;
        c.lane = Pick(rng, lanes);
        c.cell = Pick(rng, along - c.cells + 1);
        if (l.Fits(c, except)) {
            b = c;
            return true;
        }
    }
    return false;
}

Layout RandomLayout(int rows, int cols, int boats, Rng& rng) {
    Layout l = Layout::Empty(rows, cols);
    const int rocks = Pick(rng, std::max(1, rows * cols / 12) + 1);
    for (int k = 0; k < rocks; ++k) {
        const Rock r{Pick(rng, rows), Pick(rng, cols)};
        if (l.Free(r.row, r.col)) l.rocks.push_back(r);
    }
    for (int i = 0; i < boats; ++i) {
        LayoutBoat b;
        b.cells = Chance(rng, 0.5) ? 2 : 1;
        if (!RandomPlace(l, b, -1, rng)) {
            b.cells = 1;
            if (!RandomPlace(l, b, -1, rng)) break;
        }
        l.boats.push_back(b);
    }
    for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom})
        for (int k = 0; k < l.LanesOn(s); ++k) l.SetExit(s, k, Chance(rng, 0.2));
    for (const LayoutBoat& b : l.boats) GiveExit(l, b, rng);
    return l;
}

// One small change to a layout; false when the change chosen was not possible.
bool Mutate(Layout& l, Rng& rng) {
    const int kind = Pick(rng, 10);
    if (kind < 4 && !l.boats.empty()) {  // move a boat elsewhere
        const int i = Pick(rng, static_cast<int>(l.boats.size()));
        LayoutBoat b = l.boats[static_cast<std::size_t>(i)];
        if (!RandomPlace(l, b, i, rng)) return false;
        l.boats[static_cast<std::size_t>(i)] = b;
        GiveExit(l, b, rng);
        return true;
    }
    if (kind < 5 && !l.boats.empty()) {  // lengthen or shorten a boat
        const int i = Pick(rng, static_cast<int>(l.boats.size()));
        LayoutBoat b = l.boats[static_cast<std::size_t>(i)];
        b.cells = 3 - b.cells;
        if (b.cells == 2 && !l.Fits(b, i)) --b.cell;
        if (!l.Fits(b, i)) return false;
        l.boats[static_cast<std::size_t>(i)] = b;
        return true;
    }
    if (kind < 8) {  // open or close an exit, keeping one on every boat's lane
        const Side s = static_cast<Side>(Pick(rng, 4));
        const int lane = Pick(rng, l.LanesOn(s));
        const bool was = l.HasExit(s, lane);
        l.SetExit(s, lane, !was);
        if (was)
            for (const LayoutBoat& b : l.boats) {
                const Side lo = b.axis == Axis::Row ? Side::Left : Side::Top;
                const Side hi = b.axis == Axis::Row ? Side::Right : Side::Bottom;
                if (b.lane == lane && (lo == s || hi == s) && !l.HasExit(lo, lane) &&
                    !l.HasExit(hi, lane)) {
                    l.SetExit(s, lane, true);
                    return false;
                }
            }
        return true;
    }
    if (kind < 9 || l.rocks.empty()) {  // a new rock
        const Rock r{Pick(rng, l.rows), Pick(rng, l.cols)};
        if (!l.Free(r.row, r.col) || l.rocks.size() >= 4) return false;
        l.rocks.push_back(r);
        return true;
    }
    l.rocks.erase(l.rocks.begin() + Pick(rng, static_cast<int>(l.rocks.size())));
    return true;
}

struct Score {
    double value = 1e9;
    Solution solution;
};

// The score of a layout, lower is better; 1e9 for one that cannot be kept. Only a score of at
// most `limit` is of use to the caller, so the search for its solution stops past the fewest
// swipes that could still score that well.
Score Judge(const Layout& l, const GenerateOptions& o, double limit, long& work) {
    Score s;
    const Harbour h = l.ToHarbour();
    SolveOptions quick;
    quick.explore = false;
    quick.maxStates = o.maxStates;
    if (o.reference) {
        quick.countBound = true;
    } else {
        // The score grows by 10 for each swipe away from the target.
        quick.maxSwipes = o.swipes + static_cast<int>(std::min(limit, 10.0 * (o.swipes + 8)) / 10);
        if (h.LowerBound(h.Start()) > quick.maxSwipes) return s;
    }
    Solution fast = Solve(h, quick);
    work += fast.states;
    if (!fast.solved || fast.exhausted || !fast.Sound()) return s;
    const int fewest = fast.Fewest();
    double v = 10.0 * std::abs(fewest - o.swipes);
    if (fewest < o.swipes) {
        // Short of the target: fewer boats that can leave at once is closer to a harder harbour.
        const State start = h.Start();
        for (int i = 0; i < static_cast<int>(h.boats.size()); ++i)
            for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}})
                if (h.Apply(start, {static_cast<std::uint8_t>(i), way}).kind ==
                    Outcome::Kind::Leaves)
                    v += 1.0;
    }
    const bool twiceWanted = o.moveTwice && o.swipes > static_cast<int>(l.boats.size());
    if (twiceWanted && !MustMoveTwice(h, fast)) v += 5;
    if (v > 0 || o.deadEndShare < 0) {
        s.value = v;
        s.solution = std::move(fast);
        return s;
    }
    // On target: the full search for dead ends (and for flaws in states the quick one skipped).
    SolveOptions full;
    full.maxStates = o.maxStates;
    Solution all = Solve(h, full);
    work += all.states;
    if (!all.solved || all.exhausted || !all.Sound()) return s;
    const double off = std::fabs(all.deadEndShare - o.deadEndShare);
    v += off > o.shareTolerance ? 1.0 + off : 0.0;
    s.value = v;
    s.solution = std::move(all);
    return s;
}

}  // namespace

int BoatsFor(int swipes) {
    // One boat in five or so must make way for another, up to three such swipes; past that the
    // harbour grows by boats (each a swipe) until the grid is full, and then by swipes that make
    // way. Every swipe that makes way beyond three makes the search for the harbour several
    // times longer, so higher targets are reached sooner with more boats.
    return std::clamp(swipes - std::min(swipes / 5, 3), 1, 22);
}

void SizeFor(int boats, std::uint64_t seed, int& rows, int& cols) {
    // Room for about twice the crossings the boats cover, a little taller than wide (phones
    // stand upright), the shape varying with the seed.
    const double cells = std::max(6.0, boats * 1.5 * 1.6);
    Rng rng(seed ^ 0x5A17ull);
    const double wide = 0.75 + 0.1 * Pick(rng, 3);
    cols = std::clamp(static_cast<int>(std::lround(std::sqrt(cells * wide))), 2, 6);
    rows = std::clamp(static_cast<int>(std::ceil(cells / cols)), 2, 9);
}

std::string Generated::Describe() const {
    std::ostringstream out;
    out << layout.rows << "x" << layout.cols << " lanes, " << layout.boats.size() << " boats, "
        << layout.rocks.size() << " rocks: fewest " << solution.Fewest() << " swipes, "
        << solution.states << " states, " << solution.deadEnds << " dead ends, "
        << solution.shortest << " shortest solutions, dead-end share "
        << std::lround(solution.deadEndShare * 100) << "%"
        << (reached ? "" : " (target not reached)") << ", " << steps << " changes tried";
    return out.str();
}

Generated Generate(const GenerateOptions& o) {
    Rng rng(o.seed * 0x9E3779B97F4A7C15ull + 1);
    const int boats = o.boats > 0 ? std::min(o.boats, kMaxBoats) : BoatsFor(o.swipes);
    int rows = o.rows, cols = o.cols;
    if (rows <= 0 || cols <= 0) SizeFor(boats, o.seed, rows, cols);

    Generated best;
    double bestValue = 1e18;
    Layout current = RandomLayout(rows, cols, boats, rng);
    Score score = Judge(current, o, 1e9, best.work);
    int sinceBetter = 0;
    for (int step = 0; step < o.maxSteps && (o.maxWork <= 0 || best.work < o.maxWork); ++step) {
        if (score.value < bestValue) {
            bestValue = score.value;
            best.layout = current;
            best.solution = score.solution;
        }
        best.steps = step + 1;
        if (score.value == 0) break;
        if (++sinceBetter > 300) {
            current = RandomLayout(rows, cols, boats, rng);
            score = Judge(current, o, 1e9, best.work);
            sinceBetter = 0;
            continue;
        }
        Layout next = current;
        if (!Mutate(next, rng)) continue;
        Score s = Judge(next, o, score.value, best.work);
        if (s.value <= score.value) {
            if (s.value < score.value) sinceBetter = 0;
            current = std::move(next);
            score = std::move(s);
        }
    }
    if (bestValue > 0 && score.value < bestValue) {
        bestValue = score.value;
        best.layout = current;
        best.solution = score.solution;
    }
    best.reached = bestValue == 0;
    // The full search for the one kept, whatever it was scored on. A harbour too large for it
    // keeps the quick search's solution (and its dead ends stay unknown); the flaws that search
    // met are counted in with those of the quick one.
    if (o.analyse) {
        Solution all = Solve(best.layout.ToHarbour(), SolveOptions{});
        if (!all.exhausted) {
            best.solution = std::move(all);
        } else if (all.flawed && best.solution.Sound()) {
            best.solution.flawed = all.flawed;
            best.solution.flaw = all.flaw;
            best.solution.flawState = all.flawState;
            best.solution.flawSwipe = all.flawSwipe;
        }
    }
    const auto& colours = BoatColours();
    for (std::size_t i = 0; i < best.layout.boats.size(); ++i)
        best.layout.boats[i].colour = colours[i % colours.size()];
    return best;
}

}  // namespace puzzle
