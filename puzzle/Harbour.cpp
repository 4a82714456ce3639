#include "puzzle/Harbour.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace puzzle {

namespace {

constexpr Coord kFar = std::numeric_limits<Coord>::max();

const Span& Along(const Box& b, Axis a) {
    return a == Axis::Row ? b.z : b.x;
}
const Span& Across(const Box& b, Axis a) {
    return a == Axis::Row ? b.x : b.z;
}
// How far two closed spans overlap: negative for a gap, 0 when they only touch.
Coord Overlap(Span a, Span b) {
    return std::min(a.hi, b.hi) - std::max(a.lo, b.lo);
}
bool Touch(const Box& a, const Box& b) {
    return Overlap(a.x, b.x) >= 0 && Overlap(a.z, b.z) >= 0;
}

std::string World(Coord c) {
    const float w = ToWorld(c);
    std::string s = std::to_string(w);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

bool ToCoord(float world, Coord& out) {
    const double q = static_cast<double>(world) * kPerUnit;
    const double r = std::round(q);
    if (std::fabs(q - r) > 1e-3 || std::fabs(r) > 30000) return false;
    out = static_cast<Coord>(r);
    return true;
}

const char* Describe(Flaw flaw) {
    switch (flaw) {
        case Flaw::None:
            return "sound";
        case Flaw::Touching:
            return "the boat already touches what lies in its way, and would sail through it";
        case Flaw::Jammed:
            return "the boat's slide back runs into something behind it";
        case Flaw::Grazing:
            return "what stops the boat only touches its lane along an edge";
        case Flaw::ExitTie:
            return "the boat touches something on the frame where it would leave";
    }
    return "?";
}

std::size_t State::Hash() const {
    std::uint64_t words[sizeof(at) / 8];
    std::memcpy(words, at.data(), sizeof(at));
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : words) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
}

void Harbour::Prepare() {
    laneBlocks_.assign(boats.size(), {});
    partners_.assign(boats.size(), {});
    for (std::size_t i = 0; i < boats.size(); ++i)
        for (std::size_t j = 0; j < boats.size() && j < static_cast<std::size_t>(kMaxBoats); ++j) {
            if (i == j) continue;
            const Boat &a = boats[i], &b = boats[j];
            const bool sameAxis = a.axis == b.axis;
            const Span laneA{a.lane - a.width / 2, a.lane + a.width / 2};
            const Span laneB{b.lane - b.width / 2, b.lane + b.width / 2};
            // Parallel hulls in other lanes meet only when their lanes overlap.
            if (sameAxis && Overlap(laneA, laneB) < 0) continue;
            partners_[i].push_back({static_cast<std::uint8_t>(j), !sameAxis, laneB, b.length / 2,
                                    sameAxis ? Overlap(laneA, laneB) : 0});
        }
    pairs_.assign(boats.size() * boats.size(), -1);
    for (std::size_t i = 0; i < boats.size(); ++i)
        for (std::size_t k = 0; k < partners_[i].size(); ++k)
            pairs_[i * boats.size() + partners_[i][k].boat] = static_cast<std::int16_t>(k);
    ways_.assign(boats.size(), 0);
    for (std::size_t i = 0; i < boats.size(); ++i) {
        const Boat& b = boats[i];
        const Span across{b.lane - b.width / 2, b.lane + b.width / 2};
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const Coord ov = Overlap(across, Across(blocks[k], b.axis));
            if (ov >= 0)
                laneBlocks_[i].push_back(
                    {Along(blocks[k], b.axis), ov == 0, -1 - static_cast<int>(k)});
        }
        // A block ahead stops the boat before its sensor leaves when its near face lies no
        // further than the area's edge plus the sensor's and the hull's halves (the boat's
        // position drops out of the comparison). One the boat touches decides nothing here.
        const Span& reach = Along(area, b.axis);
        const Coord half = b.length / 2;
        bool up = true, down = true;
        for (const LaneBlock& k : laneBlocks_[i]) {
            if (k.along.lo > b.start + half && k.along.lo <= reach.hi + kSensorHalf + half)
                up = false;
            if (k.along.hi < b.start - half && k.along.hi >= reach.lo - kSensorHalf - half)
                down = false;
        }
        ways_[i] = static_cast<std::uint8_t>((up ? 1 : 0) | (down ? 2 : 0));
    }
    // A boat ahead in the same lane that cannot leave that way shuts it for good.
    upShut_.assign(boats.size(), 0);
    downShut_.assign(boats.size(), 0);
    for (std::size_t i = 0; i < boats.size(); ++i)
        for (std::size_t j = 0; j < boats.size() && j < static_cast<std::size_t>(kMaxBoats); ++j)
            if (i != j && boats[i].axis == boats[j].axis) {
                if (!(ways_[j] & 1)) upShut_[i] |= 1u << j;
                if (!(ways_[j] & 2)) downShut_[i] |= 1u << j;
            }
}

State Harbour::Start() const {
    State s;
    for (std::size_t i = 0; i < boats.size(); ++i)
        s.at[i] = static_cast<std::int16_t>(boats[i].start);
    return s;
}

Box Harbour::BoatBox(int boat, Coord centre) const {
    const Boat& b = boats[static_cast<std::size_t>(boat)];
    const Span along{centre - b.length / 2, centre + b.length / 2};
    const Span across{b.lane - b.width / 2, b.lane + b.width / 2};
    return b.axis == Axis::Row ? Box{across, along} : Box{along, across};
}

int Harbour::LeftCount(const State& s) const {
    int n = 0;
    for (std::size_t i = 0; i < boats.size(); ++i) n += s.at[i] == State::kGone ? 1 : 0;
    return n;
}

Outcome Harbour::Apply(const State& s, Swipe swipe) const {
    const int i = swipe.boat;
    const Boat& b = boats[static_cast<std::size_t>(i)];
    const Coord c = s.At(i);
    const Coord way = swipe.way > 0 ? 1 : -1;
    const Coord half = b.length / 2;
    const Coord front = c + way * half;
    const Coord rear = c - way * half;
    const Span across{b.lane - b.width / 2, b.lane + b.width / 2};

    Outcome o;
    Coord nearest = kFar;  // the distance to the first contact ahead
    int ties = 0;
    bool grazing = false;
    Coord behind = kFar;  // the gap behind the rear to the nearest thing in the lane
    bool touching = false;
    // One thing in the lane (its span along the axis), with whether it only grazes the lane.
    auto consider = [&](Span along, bool graze, int hit) {
        const Coord ahead = way > 0 ? along.lo - front : front - along.hi;
        const Coord back = way > 0 ? rear - along.hi : along.lo - rear;
        if (ahead > 0) {
            if (ahead < nearest) {
                nearest = ahead;
                ties = 1;
                grazing = graze;
                o.hit = hit;
            } else if (ahead == nearest) {
                ++ties;
                grazing = grazing || graze;
            }
        } else if (back > 0) {
            behind = std::min(behind, back);
        } else {
            touching = true;
        }
    };
    for (const LaneBlock& k : laneBlocks_[static_cast<std::size_t>(i)])
        consider(k.along, k.grazing, k.index);
    for (const Partner& p : partners_[static_cast<std::size_t>(i)]) {
        const Coord at = s.at[p.boat];
        if (at == State::kGone) continue;
        const Span moving{at - p.half, at + p.half};
        if (p.across) {
            const Coord ov = Overlap(across, moving);
            if (ov >= 0) consider(p.fixed, ov == 0, p.boat);
        } else {
            consider(moving, p.overlap == 0, p.boat);
        }
    }

    const Span& area = Along(this->area, b.axis);
    // The sensor leaves once it no longer touches the area: past the edge by its half size.
    const Coord exitTravel = way > 0 ? area.hi + kSensorHalf - c : c + kSensorHalf - area.lo;
    if (touching) o.flaw = Flaw::Touching;
    if (nearest == kFar || exitTravel < nearest) {
        o.kind = Outcome::Kind::Leaves;
        o.hit = -1;
        return o;
    }
    const Coord contact = c + way * nearest;
    o.rest = contact - way * kPushBack;
    o.kind = o.rest == c ? Outcome::Kind::Stays : Outcome::Kind::Stops;
    if (o.flaw != Flaw::None) return o;
    // Two or more things met at once are one stop: the board slides back from the first contact
    // and the others leave that slide alone.
    o.met = ties;
    if (exitTravel == nearest) {
        o.flaw = Flaw::ExitTie;
    } else if (grazing) {
        o.flaw = Flaw::Grazing;
    } else {
        const Coord pastStart = kPushBack - nearest;  // how far the slide goes behind the start
        const Coord sensorEdge =
            way > 0 ? o.rest + kSensorHalf - area.lo : area.hi - (o.rest - kSensorHalf);
        if ((pastStart > 0 && behind <= pastStart) || sensorEdge <= 0) o.flaw = Flaw::Jammed;
    }
    return o;
}

int Harbour::Stand(int i, Coord at, const Partner& p, Coord partnerAt) const {
    const Boat& b = boats[static_cast<std::size_t>(i)];
    const Coord half = b.length / 2;
    const Span moving{partnerAt - p.half, partnerAt + p.half};
    Span along = moving;
    if (p.across) {
        if (Overlap({b.lane - b.width / 2, b.lane + b.width / 2}, moving) < 0) return 0;
        along = p.fixed;
    }
    const std::uint8_t ways = ways_[static_cast<std::size_t>(i)];
    const Span& reach = Along(area, b.axis);
    // Ahead on a way, and near enough to stop the boat before its sensor leaves.
    const Coord up = along.lo - (at + half), down = (at - half) - along.hi;
    if (up > 0) return (ways & 1) && up <= reach.hi + kSensorHalf - at ? kUp : 0;
    if (down > 0) return (ways & 2) && down <= at + kSensorHalf - reach.lo ? kDown : 0;
    return kTouching;
}

void Harbour::Note(Waiting& w, int i, int partner, int stand) const {
    const std::uint32_t bit = 1u << partner;
    const std::size_t k = static_cast<std::size_t>(i);
    w.up[k] = (w.up[k] & ~bit) | (stand == kUp ? bit : 0);
    w.down[k] = (w.down[k] & ~bit) | (stand == kDown ? bit : 0);
    w.touching[k] = (w.touching[k] & ~bit) | (stand == kTouching ? bit : 0);
}

Harbour::Waiting Harbour::WaitingOf(const State& s) const {
    Waiting w;
    const int n = static_cast<int>(boats.size());
    for (int i = 0; i < n; ++i) {
        if (s.Gone(i)) continue;
        w.present |= 1u << i;
        for (const Partner& p : partners_[static_cast<std::size_t>(i)]) {
            const Coord at = s.at[p.boat];
            if (at != State::kGone) Note(w, i, p.boat, Stand(i, s.At(i), p, at));
        }
    }
    return w;
}

void Harbour::Moved(Waiting& w, const State& next, int boat) const {
    const std::uint32_t bit = 1u << boat;
    const std::size_t n = boats.size(), x = static_cast<std::size_t>(boat);
    if (next.Gone(boat)) {
        w.present &= ~bit;
        w.up[x] = w.down[x] = w.touching[x] = 0;
        for (const Partner& q : partners_[x]) Note(w, q.boat, boat, 0);
        return;
    }
    // How the moved boat stands to every boat it can meet, and they to it.
    w.up[x] = w.down[x] = w.touching[x] = 0;
    for (const Partner& q : partners_[x]) {
        const std::size_t i = q.boat;
        const Coord at = next.at[i];
        if (at == State::kGone) continue;
        const Partner& p = partners_[i][static_cast<std::size_t>(pairs_[i * n + x])];
        Note(w, static_cast<int>(i), boat, Stand(static_cast<int>(i), at, p, next.At(boat)));
        Note(w, boat, q.boat, Stand(boat, next.At(boat), q, at));
    }
}

int Harbour::LowerBound(const Waiting& w, const State& s) const {
    const int n = static_cast<int>(boats.size());
    const int need = std::max(0, Required() - LeftCount(s));
    // The rest reasons about boats that must leave; with some allowed to stay, only the count
    // is sure.
    if (Required() < n) return need;
    // Per boat, what blocks each way it has (a way it lacks, or one shut for good, is blocked
    // by anything: all bits).
    constexpr std::uint32_t kAll = ~0u;
    std::array<std::uint32_t, kMaxBoats> upBy, downBy;
    std::uint32_t candidates = 0;
    for (std::uint32_t m = w.present; m; m &= m - 1) {
        const std::size_t i = static_cast<std::size_t>(std::countr_zero(m));
        const std::uint8_t ways = ways_[i];
        const bool up = (ways & 1) && !(w.up[i] & upShut_[i]);
        const bool down = (ways & 2) && !(w.down[i] & downShut_[i]);
        if (!up && !down) return kNoWay;
        upBy[i] = up ? w.up[i] : kAll;
        downBy[i] = down ? w.down[i] : kAll;
        // A boat that touches something may sail through it (the model lets it): no claim on
        // it. Nor on one with a way that nothing blocks: it is in no stuck set.
        if (!w.touching[i] && upBy[i] && downBy[i]) candidates |= 1u << i;
    }
    if (!candidates) return need;
    // The largest stuck set within `x`: boats are let go while one has a way whose blockers are
    // all outside.
    auto stuckIn = [&](std::uint32_t x) {
        for (bool changed = true; changed;) {
            changed = false;
            for (std::uint32_t m = x; m; m &= m - 1) {
                const std::size_t i = static_cast<std::size_t>(std::countr_zero(m));
                if (!(upBy[i] & x) || !(downBy[i] & x)) {
                    x &= ~(1u << i);
                    changed = true;
                }
            }
        }
        return x;
    };
    int extra = 0;
    for (std::uint32_t stuck = stuckIn(candidates); stuck; stuck = stuckIn(candidates)) {
        // A small stuck set inside it, leaving the rest to others: each boat that is not
        // needed to keep a set stuck is let go.
        std::uint32_t set = stuck;
        for (std::uint32_t m = stuck; m; m &= m - 1) {
            const std::uint32_t bit = m & (~m + 1);
            if (!(set & bit)) continue;
            if (const std::uint32_t smaller = stuckIn(set & ~bit)) set = smaller;
        }
        ++extra;
        candidates &= ~set;
    }
    return need + extra;
}

State Harbour::After(const State& s, Swipe swipe, const Outcome& o) const {
    State next = s;
    next.at[swipe.boat] =
        o.kind == Outcome::Kind::Leaves ? State::kGone : static_cast<std::int16_t>(o.rest);
    return next;
}

std::vector<std::string> Harbour::Problems() const {
    std::vector<std::string> out;
    if (boats.empty()) out.push_back("there are no boats");
    if (boats.size() > static_cast<std::size_t>(kMaxBoats))
        out.push_back("there are " + std::to_string(boats.size()) + " boats; the model takes " +
                      std::to_string(kMaxBoats) + " at most");
    if (required > static_cast<int>(boats.size()))
        out.push_back(std::to_string(required) + " boats must leave, and there are only " +
                      std::to_string(boats.size()));
    for (std::size_t i = 0; i < boats.size() && i < static_cast<std::size_t>(kMaxBoats); ++i) {
        const Boat& b = boats[i];
        if (b.length <= 0 || b.width <= 0 || b.length % 2 || b.width % 2) {
            out.push_back(b.name + ": a hull of " + World(b.length) + " by " + World(b.width) +
                          " units; the model takes positive sizes in half units");
            continue;
        }
        const Box box = BoatBox(static_cast<int>(i), b.start);
        const Coord cx = b.axis == Axis::Row ? b.lane : b.start;
        const Coord cz = b.axis == Axis::Row ? b.start : b.lane;
        if (cx - kSensorHalf < area.x.lo || cx + kSensorHalf > area.x.hi ||
            cz - kSensorHalf < area.z.lo || cz + kSensorHalf > area.z.hi)
            out.push_back(b.name + ": starts outside the harbour area");
        for (std::size_t j = i + 1; j < boats.size(); ++j)
            if (Touch(box, BoatBox(static_cast<int>(j), boats[j].start)))
                out.push_back(b.name + ": touches " + boats[j].name + " where they start");
        for (const Box& k : blocks)
            if (Touch(box, k)) {
                out.push_back(b.name + ": touches a rock or wall where it starts (at " +
                              World((k.x.lo + k.x.hi) / 2) + ", " + World((k.z.lo + k.z.hi) / 2) +
                              ")");
                break;
            }
    }
    return out;
}

}  // namespace puzzle
