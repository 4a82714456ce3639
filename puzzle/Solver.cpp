#include "puzzle/Solver.h"

#include <algorithm>
#include <limits>

namespace puzzle {

namespace {

// States by index, found through an open-addressing table of indices (a state is 48 bytes; the
// table holds 4-byte slots with half of them free).
class StateTable {
  public:
    explicit StateTable(std::size_t expected) {
        std::size_t cap = 1024;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, -1);
        hashes_.reserve(expected);
        states.reserve(expected);
    }

    // The index of `s`, adding it when new (`added` says which).
    int Find(const State& s, bool& added) {
        if ((states.size() + 1) * 2 > slots_.size()) Grow();
        const std::size_t h = s.Hash();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = h & mask;; k = (k + 1) & mask) {
            const int at = slots_[k];
            if (at < 0) {
                slots_[k] = static_cast<int>(states.size());
                states.push_back(s);
                hashes_.push_back(h);
                added = true;
                return slots_[k];
            }
            if (hashes_[static_cast<std::size_t>(at)] == h &&
                states[static_cast<std::size_t>(at)] == s) {
                added = false;
                return at;
            }
        }
    }

    std::vector<State> states;

  private:
    void Grow() {
        std::vector<int> bigger(slots_.size() * 2, -1);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t i = 0; i < states.size(); ++i) {
            std::size_t k = hashes_[i] & mask;
            while (bigger[k] >= 0) k = (k + 1) & mask;
            bigger[k] = static_cast<int>(i);
        }
        slots_.swap(bigger);
    }

    std::vector<int> slots_;
    std::vector<std::size_t> hashes_;
};

// The breadth-first search itself, shared by Solve and Explore.
struct Search {
    const Harbour& h;
    SolveOptions options;
    StateTable table;
    std::vector<int> parent;
    std::vector<Swipe> via;
    std::vector<int> depth;
    std::vector<std::uint64_t> paths;
    std::vector<int> edgeStart;  // explore: the edges of state u are edgeTo[edgeStart[u]..]
    std::vector<int> edgeTo;
    int goal = -1;  // the first cleared state found
    Solution result;

    Search(const Harbour& harbour, const SolveOptions& o)
        : h(harbour), options(o), table(o.explore ? 1 << 14 : 1 << 10) {}

    int Add(const State& s, int from, Swipe swipe) {
        bool added = false;
        const int v = table.Find(s, added);
        if (added) {
            parent.push_back(from);
            via.push_back(swipe);
            depth.push_back(from < 0 ? 0 : depth[static_cast<std::size_t>(from)] + 1);
            paths.push_back(from < 0 ? 1 : paths[static_cast<std::size_t>(from)]);
        } else if (from >= 0 && depth[static_cast<std::size_t>(v)] ==
                                    depth[static_cast<std::size_t>(from)] + 1) {
            std::uint64_t& p = paths[static_cast<std::size_t>(v)];
            const std::uint64_t more = paths[static_cast<std::size_t>(from)];
            p = p > std::numeric_limits<std::uint64_t>::max() - more
                    ? std::numeric_limits<std::uint64_t>::max()
                    : p + more;
        }
        return v;
    }

    // The first cleared state, searched in layers of a bound rather than of swipes alone: swipes
    // so far plus at least how many are still needed (Harbour::LowerBound; with `plain`, only the
    // boats still to leave). The bound never overestimates and is carried forward along a swipe
    // (a state's bound is at least its parent's), so the first cleared state taken from the
    // layers is reached in the fewest swipes. Within a layer the newest state is taken first,
    // which runs down toward a cleared state once the last layer is reached. A state that can
    // never be cleared is kept (so that it is not looked at again) but not searched.
    void RunBounded(const State& from, bool plain) {
        const int boats = static_cast<int>(h.boats.size());
        const int need = h.Required();
        std::vector<int> low;  // per state: at least how many swipes are still needed
        auto count = [&](const State& st) { return std::max(0, need - h.LeftCount(st)); };
        std::vector<std::vector<std::pair<int, int>>> open;  // by bound: (state, its swipes)
        auto push = [&](int v, std::size_t bound) {
            if (options.maxSwipes >= 0 && bound > static_cast<std::size_t>(options.maxSwipes)) {
                result.beyond = true;
                return;
            }
            if (open.size() <= bound) open.resize(bound + 1);
            open[bound].push_back({v, depth[static_cast<std::size_t>(v)]});
        };
        // Per state (on the stronger bound): who stands ahead of whom, read again when it is
        // searched rather than taken anew from the whole state.
        std::vector<Harbour::Waiting> waiting;
        Add(from, -1, {});
        if (plain) {
            low.push_back(count(from));
        } else {
            waiting.push_back(h.WaitingOf(from));
            low.push_back(h.LowerBound(waiting[0], from));
        }
        if (low[0] < Harbour::kNoWay) push(0, static_cast<std::size_t>(low[0]));
        Harbour::Waiting here;
        for (std::size_t bound = 0; bound < open.size(); ++bound) {
            while (!open[bound].empty()) {  // (pushes may grow `open`: no reference kept)
                const auto [u, d] = open[bound].back();
                open[bound].pop_back();
                const std::size_t uu = static_cast<std::size_t>(u);
                if (depth[uu] != d) continue;  // reached in fewer since
                const State at = table.states[uu];
                if (low[uu] == 0) {
                    goal = u;
                    return;
                }
                if (!plain) here = waiting[uu];
                for (int i = 0; i < boats; ++i) {
                    if (at.Gone(i)) continue;
                    for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
                        const Swipe s{static_cast<std::uint8_t>(i), way};
                        const Outcome o = h.Apply(at, s);
                        Note(o, at, s);
                        if (o.kind == Outcome::Kind::Stays) continue;
                        bool added = false;
                        const State next = h.After(at, s, o);
                        const int v = table.Find(next, added);
                        const std::size_t vv = static_cast<std::size_t>(v);
                        if (added) {
                            parent.push_back(u);
                            via.push_back(s);
                            depth.push_back(d + 1);
                            paths.push_back(0);
                            if (plain) {
                                low.push_back(count(next));
                            } else {
                                Harbour::Waiting& there = waiting.emplace_back(here);
                                h.Moved(there, next, i);
                                low.push_back(h.LowerBound(there, next));
                            }
                        } else if (depth[vv] > d + 1) {
                            parent[vv] = u;
                            via[vv] = s;
                            depth[vv] = d + 1;
                        } else {
                            continue;
                        }
                        if (low[vv] >= Harbour::kNoWay) continue;
                        const std::size_t f =
                            std::max(bound, static_cast<std::size_t>(d + 1 + low[vv]));
                        if (low[vv] == 0 && f == bound) {  // cleared within this layer's bound
                            goal = v;
                            return;
                        }
                        push(v, f);
                    }
                }
                if (static_cast<int>(table.states.size()) >= options.maxStates) {
                    result.exhausted = true;
                    return;
                }
            }
        }
    }

    void Note(const Outcome& o, const State& here, Swipe s) {
        if (o.flaw == Flaw::None) return;
        if (result.flawed++ == 0) {
            result.flaw = o.flaw;
            result.flawState = here;
            result.flawSwipe = s;
        }
    }

    void Run(const State& from) {
        Add(from, -1, {});
        const int boats = static_cast<int>(h.boats.size());
        for (std::size_t u = 0; u < table.states.size(); ++u) {
            edgeStart.push_back(static_cast<int>(edgeTo.size()));
            const State here = table.states[u];
            if (h.Cleared(here)) {
                if (goal < 0) goal = static_cast<int>(u);
                continue;
            }
            if (options.maxSwipes >= 0 && depth[u] >= options.maxSwipes) continue;
            for (int i = 0; i < boats; ++i) {
                if (here.Gone(i)) continue;
                for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}}) {
                    const Swipe s{static_cast<std::uint8_t>(i), way};
                    const Outcome o = h.Apply(here, s);
                    Note(o, here, s);
                    if (o.kind == Outcome::Kind::Stays) continue;
                    edgeTo.push_back(Add(h.After(here, s, o), static_cast<int>(u), s));
                }
            }
            if (static_cast<int>(table.states.size()) >= options.maxStates) {
                result.exhausted = true;
                return;
            }
        }
    }
};

}  // namespace

Solution Solve(const Harbour& harbour, const State& from, const SolveOptions& options) {
    Search first(harbour, options);
    std::optional<Search> again;
    if (options.explore) {
        first.Run(from);
    } else {
        first.RunBounded(from, options.countBound);
        // The stronger bound reasons from the rules as a sound harbour plays them; where a swipe
        // met on the way is flawed, the search is made again with the plain count so that the
        // numbers stay those of the model as it stands.
        if (first.result.flawed && !options.countBound)
            again.emplace(harbour, options).RunBounded(from, true);
    }
    Search& s = again ? *again : first;
    Solution& r = s.result;
    r.states = static_cast<int>(s.table.states.size());
    if (s.goal >= 0) {
        r.solved = true;
        for (int n = s.goal; s.parent[static_cast<std::size_t>(n)] >= 0;
             n = s.parent[static_cast<std::size_t>(n)])
            r.moves.push_back(s.via[static_cast<std::size_t>(n)]);
        std::reverse(r.moves.begin(), r.moves.end());
    }
    if (!options.explore || r.exhausted) return r;

    // Dead ends: states from which no path leads to a cleared one, found backwards from them.
    const std::size_t n = s.table.states.size();
    s.edgeStart.resize(n + 1, static_cast<int>(s.edgeTo.size()));
    std::vector<int> inStart(n + 1, 0), inFrom(s.edgeTo.size());
    for (int v : s.edgeTo) ++inStart[static_cast<std::size_t>(v) + 1];
    for (std::size_t k = 0; k < n; ++k) inStart[k + 1] += inStart[k];
    {
        std::vector<int> fill(inStart.begin(), inStart.end() - 1);
        for (std::size_t u = 0; u < n; ++u)
            for (int e = s.edgeStart[u]; e < s.edgeStart[u + 1]; ++e)
                inFrom[static_cast<std::size_t>(
                    fill[static_cast<std::size_t>(s.edgeTo[static_cast<std::size_t>(e)])]++)] =
                    static_cast<int>(u);
    }
    std::vector<char> alive(n, 0);
    std::vector<int> queue;
    int fewest = -1;
    for (std::size_t u = 0; u < n; ++u)
        if (harbour.Cleared(s.table.states[u])) {
            alive[u] = 1;
            queue.push_back(static_cast<int>(u));
            const int d = s.depth[u];
            if (fewest < 0 || d < fewest) fewest = d;
        }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::size_t v = static_cast<std::size_t>(queue[q]);
        for (int k = inStart[v]; k < inStart[v + 1]; ++k) {
            const std::size_t u = static_cast<std::size_t>(inFrom[static_cast<std::size_t>(k)]);
            if (!alive[u]) {
                alive[u] = 1;
                queue.push_back(static_cast<int>(u));
            }
        }
    }
    r.deadEnds = static_cast<int>(n - queue.size());
    if (fewest >= 0)
        for (std::size_t u = 0; u < n; ++u)
            if (s.depth[u] == fewest && harbour.Cleared(s.table.states[u])) {
                const std::uint64_t p = s.paths[u];
                r.shortest = r.shortest > std::numeric_limits<std::uint64_t>::max() - p
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : r.shortest + p;
            }
    // The share of dead-end swipes along the solution found.
    if (r.solved) {
        int open = 0, dead = 0;
        int at = 0;
        for (const Swipe& m : r.moves) {
            const std::size_t u = static_cast<std::size_t>(at);
            for (int e = s.edgeStart[u]; e < s.edgeStart[u + 1]; ++e) {
                ++open;
                dead +=
                    alive[static_cast<std::size_t>(s.edgeTo[static_cast<std::size_t>(e)])] ? 0 : 1;
            }
            bool added = false;
            const State next =
                harbour.After(s.table.states[u], m, harbour.Apply(s.table.states[u], m));
            at = s.table.Find(next, added);
        }
        r.deadEndShare = open ? static_cast<double>(dead) / open : 0;
    }
    return r;
}

std::optional<Swipe> Hint(const Harbour& harbour, const State& from) {
    SolveOptions o;
    o.explore = false;
    const Solution s = Solve(harbour, from, o);
    if (!s.solved || s.moves.empty()) return std::nullopt;
    return s.moves.front();
}

bool MustMoveTwice(const Harbour& harbour, const Solution& solution) {
    return solution.solved && harbour.Required() == static_cast<int>(harbour.boats.size()) &&
           solution.Fewest() > harbour.Required();
}

Reached Explore(const Harbour& harbour, int maxSwipes, int maxStates) {
    SolveOptions o;
    o.maxSwipes = maxSwipes;
    o.maxStates = maxStates;
    Search s(harbour, o);
    s.Run(harbour.Start());
    Reached r;
    r.states = std::move(s.table.states);
    r.swipes = std::move(s.depth);
    return r;
}

}  // namespace puzzle
