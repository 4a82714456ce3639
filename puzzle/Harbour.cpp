#include "puzzle/Harbour.h"

#include <algorithm>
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
        case Flaw::Together:
            return "the boat meets two things at the same point, and would not slide back";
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
    for (std::size_t i = 0; i < boats.size(); ++i) {
        const Boat& b = boats[i];
        const Span across{b.lane - b.width / 2, b.lane + b.width / 2};
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const Coord ov = Overlap(across, Across(blocks[k], b.axis));
            if (ov >= 0)
                laneBlocks_[i].push_back(
                    {Along(blocks[k], b.axis), ov == 0, -1 - static_cast<int>(k)});
        }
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
    if (exitTravel == nearest) {
        o.flaw = Flaw::ExitTie;
    } else if (ties > 1) {
        o.flaw = Flaw::Together;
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
