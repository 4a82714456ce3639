#pragma once
// Layout: a harbour on a grid of lanes, the form in which levels are designed and generated.
//
// Rows run across the screen (world z), columns down it (world x), two units apart. A boat lies
// in one lane, across one or two crossings: a one-lane hull is one unit long, a two-lane hull
// three. Rocks sit on crossings. A wall runs round the water with a gap where a lane has an exit.
//
// Why these sizes: with lanes two units apart, hulls one unit wide and lengths of one and three
// units, a boat that hits anything (a rock, a wall, another hull) comes to rest, after its
// one-unit slide back, exactly on the crossings next to what it hit, and every hull clears the
// next lane by a full unit. So every place a boat can reach is again a grid place, every
// comparison the rules make is decided by a unit at least, and no frame rate changes an outcome.
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/Harbour.h"

namespace puzzle {

// World sizes of the grid, in quarter units.
inline constexpr Coord kPitch = 8;            // lane to lane
inline constexpr Coord kMargin = 6;           // outer lane to the water's edge
inline constexpr Coord kWall = 4;             // wall thickness
inline constexpr Coord kGap = 6;              // an exit's gap in the wall
inline constexpr Coord kHullWidth = 4;        // every hull, and every rock, is a unit across
inline constexpr float kWaterLevel = -10.0f;  // world y of the harbour (the camera is at 0)

// The hull length of a boat across `cells` crossings (1 or 2).
inline Coord HullLength(int cells) {
    return cells == 1 ? 4 : 12;
}

enum class Side : std::uint8_t { Left, Right, Top, Bottom };  // of the screen

struct Colour {
    float r = 1, g = 1, b = 1;
    bool operator==(const Colour&) const = default;
};

struct LayoutBoat {
    Axis axis = Axis::Row;
    int lane = 0;   // the row (Row) or column (Column)
    int cell = 0;   // the first crossing it covers along its lane
    int cells = 1;  // 1 or 2
    Colour colour;
    bool operator==(const LayoutBoat&) const = default;
};

struct Rock {
    int row = 0, col = 0;
    bool operator==(const Rock&) const = default;
};

struct Layout {
    int rows = 5, cols = 5;
    std::vector<LayoutBoat> boats;
    std::vector<Rock> rocks;
    // One flag per lane end: rows have left and right ends, columns top and bottom ones.
    std::vector<bool> exitLeft, exitRight, exitTop, exitBottom;
    int required = 0;  // 0: every boat

    bool operator==(const Layout&) const = default;

    // Lanes of this size, with no boats, rocks or exits.
    static Layout Empty(int rows, int cols);
    bool HasExit(Side side, int lane) const;
    void SetExit(Side side, int lane, bool open);
    int LanesOn(Side side) const { return side == Side::Left || side == Side::Right ? rows : cols; }

    // World coordinates (quarter units) of a row's x and a column's z; the grid is centred on
    // the world origin.
    Coord RowX(int row) const { return (2 * row - (rows - 1)) * kPitch / 2; }
    Coord ColZ(int col) const { return (2 * col - (cols - 1)) * kPitch / 2; }
    // The crossings a boat covers, and whether a grid place is free of boats and rocks (skipping
    // boat `except`).
    bool Covers(const LayoutBoat& b, int row, int col) const;
    bool Free(int row, int col, int except = -1) const;
    // A boat of this shape fits at this place: inside the grid, on free crossings.
    bool Fits(const LayoutBoat& b, int except = -1) const;

    // Boat names in the board's order: "Boat A", "Boat B", ...
    static std::string BoatName(int index);
    // The harbour these lanes make, prepared for swipes.
    Harbour ToHarbour() const;
    // The grid place of a model position of boat `index` (its first crossing), or -1 when the
    // position is not on the grid.
    int CellOf(int index, Coord centre) const;
    // Layout problems: boats off the grid or on each other, sizes out of range, bad flags.
    std::vector<std::string> Problems() const;
    // The lanes drawn in text, a line per row: a boat's letter on each crossing it covers, '#'
    // for a rock, '.' for water; '>' '<' 'v' '^' round the edge where a lane has an exit.
    std::string Picture() const;
};

// Distinct colours for the boats of a harbour, in the order boats take them.
const std::vector<Colour>& BoatColours();

}  // namespace puzzle
