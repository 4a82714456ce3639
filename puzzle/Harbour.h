#pragma once
// Harbour: the harbour as the rules see it, and what one swipe does to it.
//
// The board moves boats frame by frame through the physics; this model gives the same result in
// one step, from the geometry alone. Everything lies in the ground plane (world x and z) and is
// measured in quarter world units, so the board's own numbers (a one-unit push back, half-unit
// sensors, lanes 1.5 or 2 units apart) are whole numbers here and comparisons are exact.
//
// What a swipe does (the board's rules, as the engine plays them):
// - The boat sails along its axis until its volume first touches a "Block" volume (a rock, a
//   wall or another boat) whose span across the boat's lane overlaps the boat's own (touching
//   counts). It stops there and slides one unit back over 0.2 s: it rests one unit short of the
//   point of contact. Several things met at the same point stop it the same way (the board's
//   later contacts in that frame leave the slide back alone). Behind the stop the way it came is
//   clear, but a boat that travelled less than one unit slides back past where it started.
// - Before that, if the boat's exit sensor (a half-unit cube at its centre) stops touching the
//   harbour area ("ParkArena"), the boat has left: it takes its course out and collides no more.
//   On the frame where both happen, leaving wins (the physics reports exits before enters).
//
// Where the frame rate can change the outcome. The board stops a boat on the first frame its
// volume touches, so the real resting place lies past the model's by up to one frame's step
// (5 units/s x the frame time: 1/6 unit at 30 frames a second), and a chain of boats resting
// against each other can add these up. Whatever the model decides by comparing two coordinates
// that are exactly equal could therefore go either way on a real board; such swipes are flawed
// (Flaw below) and a sound harbour has none. Unequal coordinates differ by a quarter unit at
// least, more than any one frame's step from 30 frames a second up.
//
// The flaws, each also a case the real board handles badly:
// - Touching: the boat already touches something; the engine reports no new contact, so a boat
//   sailing into what it touches passes through it.
// - Jammed: the slide back runs into something behind (the new contact stops it where it
//   touches), or takes the sensor out of the harbour.
// - Grazing: what stops the boat only touches its lane along an edge.
// - ExitTie: the boat touches something on the frame where its sensor would leave.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace puzzle {

using Coord = std::int32_t;  // quarter world units
inline constexpr Coord kPerUnit = 4;
inline constexpr Coord kPushBack = 4;    // a boat that hits slides one world unit back
inline constexpr Coord kSensorHalf = 1;  // half the exit sensor's half-unit cube
inline constexpr int kMaxBoats = 24;

inline float ToWorld(Coord c) {
    return static_cast<float>(c) / static_cast<float>(kPerUnit);
}
// The coordinate of a world value, or false when it is not on the quarter-unit grid.
bool ToCoord(float world, Coord& out);

// A closed interval.
struct Span {
    Coord lo = 0, hi = 0;
    bool operator==(const Span&) const = default;
};
// A box in the ground plane.
struct Box {
    Span x, z;
    bool operator==(const Box&) const = default;
};

// Row: lies along world z (the board's forward axis, heading class Horizontal), in the lane at
// an x. Column: along world x (the board's right axis, Vertical), in the lane at a z.
enum class Axis : std::uint8_t { Row, Column };

struct Boat {
    std::string name;
    Axis axis = Axis::Row;
    Coord lane = 0;     // where its lane lies across the axis
    Coord length = 12;  // along the axis
    Coord width = 4;    // across it
    Coord start = 0;    // the centre along the axis at the start
};

// Where every boat is: its centre along its axis, or kGone once it has left.
struct State {
    static constexpr std::int16_t kGone = INT16_MIN;
    std::array<std::int16_t, kMaxBoats> at{};

    bool operator==(const State&) const = default;
    bool Gone(int boat) const { return at[static_cast<std::size_t>(boat)] == kGone; }
    Coord At(int boat) const { return at[static_cast<std::size_t>(boat)]; }
    std::size_t Hash() const;
};
struct StateHash {
    std::size_t operator()(const State& s) const { return s.Hash(); }
};

// A swipe of one boat: way +1 sails toward larger coordinates along its axis, -1 toward smaller.
struct Swipe {
    std::uint8_t boat = 0;
    std::int8_t way = 1;
    bool operator==(const Swipe&) const = default;
};

enum class Flaw : std::uint8_t { None, Touching, Jammed, Grazing, ExitTie };
const char* Describe(Flaw flaw);

struct Outcome {
    enum class Kind : std::uint8_t { Stays, Stops, Leaves };
    Kind kind = Kind::Stays;  // Stays: it touched, slid back and rests where it was
    Coord rest = 0;           // the centre where it rests (Stops, Stays)
    int hit = -1;             // what stopped it: a boat's index, or -1 - a block's index
    int met = 0;              // how many things it touched at once where it stopped
    Flaw flaw = Flaw::None;
};

class Harbour {
  public:
    Box area;                 // the harbour area ("ParkArena")
    std::vector<Box> blocks;  // rocks and walls ("Block" volumes that are not boats)
    std::vector<Boat> boats;  // in the board's order
    int required = 0;         // boats that must leave; 0: every boat

    // Call after changing the geometry: makes the per-lane tables the swipes read.
    void Prepare();

    int Required() const { return required > 0 ? required : static_cast<int>(boats.size()); }
    State Start() const;
    Outcome Apply(const State& s, Swipe swipe) const;
    // The state after a swipe with that outcome.
    State After(const State& s, Swipe swipe, const Outcome& o) const;
    int LeftCount(const State& s) const;

    // At least how many swipes still clear the harbour from `s`, or kNoWay when it never can.
    //
    // Besides one swipe for each boat still to leave (when every boat must leave): a boat can
    // leave only along a way that no rock or wall closes (it never passes one), and only once
    // every boat that lies ahead of it on that way has moved. A set of boats each of which has
    // every way out blocked by another of the set is stuck: the first of them to move cannot
    // leave, so it makes way, one swipe more. Stuck sets with no boat in common each cost a swipe
    // of their own. A way is shut for good when a boat ahead in the same lane cannot leave that
    // way (neither can pass the other); a boat with every way shut can never leave. The search
    // reads this for every state it finds, so it is kept per state as who stands ahead of whom
    // (Waiting) and brought up to date after the one boat a swipe moved.
    static constexpr int kNoWay = 1 << 20;
    struct Waiting {
        std::uint32_t present = 0;
        // Per boat and way out (+1, -1): the boats ahead of it on that way, before it could
        // leave; and the boats it touches.
        std::array<std::uint32_t, kMaxBoats> up{}, down{}, touching{};
        bool operator==(const Waiting&) const = default;
    };
    Waiting WaitingOf(const State& s) const;
    // `w` was taken of a state; boat `boat` has since moved or left, giving `next`.
    void Moved(Waiting& w, const State& next, int boat) const;
    int LowerBound(const Waiting& w, const State& s) const;
    int LowerBound(const State& s) const { return LowerBound(WaitingOf(s), s); }
    bool Cleared(const State& s) const { return LeftCount(s) >= Required(); }

    // A boat's box with its centre at `centre` along its axis.
    Box BoatBox(int boat, Coord centre) const;
    // What is wrong with the harbour before anyone plays: boats overlapping or touching at the
    // start, outside the area, too many of them, a requirement above their number. Empty when
    // sound.
    std::vector<std::string> Problems() const;

  private:
    // A block in a boat's lane: its span along the boat's axis, and whether it only touches the
    // lane along an edge.
    struct LaneBlock {
        Span along;
        bool grazing;
        int index;
    };
    std::vector<std::vector<LaneBlock>> laneBlocks_;
    // The boats that can ever stand in a boat's way (those across its axis and those in its
    // lane), each with what of it stays put as seen from the swiped boat: a hull across the
    // axis keeps its span along the swiped boat's axis (its lane) and moves across it; one in
    // the lane keeps its span across and moves along.
    struct Partner {
        std::uint8_t boat;
        bool across;    // a hull across the axis
        Span fixed;     // its lane's span (across: along the axis; in the lane: across it)
        Coord half;     // half its length
        Coord overlap;  // in the lane: how far its span across overlaps the swiped boat's
    };
    std::vector<std::vector<Partner>> partners_;
    // Per boat, the ways (bit 0: +1, bit 1: -1) that no rock or wall closes before the way out.
    // A boat never passes a rock or a wall, so this holds in every state.
    std::vector<std::uint8_t> ways_;
    // Per boat: the boats in its axis that lack way +1 (upShut_) or -1 (downShut_); one of them
    // ahead on that way, in the lane, shuts it for good.
    std::vector<std::uint32_t> upShut_, downShut_;
    // pairs_[i * boats + j]: the index of boat j in partners_[i], or -1.
    std::vector<std::int16_t> pairs_;
    // How a partner stands to boat i at these positions: kUp or kDown when it lies ahead on
    // that way out of i (one that no rock or wall shuts) before i could leave, kTouching when
    // they touch, 0 otherwise.
    static constexpr int kUp = 1, kDown = 2, kTouching = 4;
    int Stand(int i, Coord at, const Partner& p, Coord partnerAt) const;
    void Note(Waiting& w, int i, int partner, int stand) const;
};

}  // namespace puzzle
