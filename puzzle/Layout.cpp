/*
 * Holds a harbour as whole lanes and crossings and converts it to the quarter-unit geometry of a
 * Harbour. The checks build on one another: Covers answers for one boat, Free asks it of the whole
 * board, Fits asks Free along a hull, and Problems runs Fits on the boats already placed.
 * ToHarbour turns exits, rocks and boats into wall pieces, blocks and hulls, while CellOf takes a
 * hull's centre back to its cell. ToHarbour does not check its input, so a layout filled in by
 * hand should go through Problems first.
 */
#include "puzzle/Layout.h"

#include <algorithm>

namespace puzzle {

Layout Layout::Empty(int rows, int cols) {
    Layout l;
    l.rows = rows;
    l.cols = cols;
    l.exitLeft.assign(static_cast<std::size_t>(rows), false);
    l.exitRight.assign(static_cast<std::size_t>(rows), false);
    l.exitTop.assign(static_cast<std::size_t>(cols), false);
    l.exitBottom.assign(static_cast<std::size_t>(cols), false);
    return l;
}

namespace {
std::vector<bool>& Flags(Layout& l, Side side) {
    switch (side) {
        case Side::Left:
            return l.exitLeft;
        case Side::Right:
            return l.exitRight;
        case Side::Top:
            return l.exitTop;
        case Side::Bottom:
            break;
    }
    return l.exitBottom;
}
}  // namespace

bool Layout::HasExit(Side side, int lane) const {
    // The cast lets this const method share Flags with SetExit; the vector is only read here. A
    // lane outside it counts as closed.
    const auto& f = Flags(const_cast<Layout&>(*this), side);
    return lane >= 0 && lane < static_cast<int>(f.size()) && f[static_cast<std::size_t>(lane)];
}

// A lane out of range is ignored silently, so a caller that must report one, as FromRecord does,
// tests the lane first.
void Layout::SetExit(Side side, int lane, bool open) {
    auto& f = Flags(*this, side);
    if (lane >= 0 && lane < static_cast<int>(f.size())) f[static_cast<std::size_t>(lane)] = open;
}

// Ranges are half open: a row boat in lane 2 with cell 1 and two cells covers columns 1 and 2, not
// 3.
bool Layout::Covers(const LayoutBoat& b, int row, int col) const {
    if (b.axis == Axis::Row) return row == b.lane && col >= b.cell && col < b.cell + b.cells;
    return col == b.lane && row >= b.cell && row < b.cell + b.cells;
}

// Looks at rocks and boats only, not at the grid's limits: an empty place off the grid counts as
// free, which is why Fits tests the limits first.
bool Layout::Free(int row, int col, int except) const {
    for (const Rock& r : rocks)
        if (r.row == row && r.col == col) return false;
    for (std::size_t i = 0; i < boats.size(); ++i)
        if (static_cast<int>(i) != except && Covers(boats[i], row, col)) return false;
    return true;
}

// For a boat already in the list, pass its own index as except, or it would be blocked by itself.
bool Layout::Fits(const LayoutBoat& b, int except) const {
    const int lanes = b.axis == Axis::Row ? rows : cols;
    const int along = b.axis == Axis::Row ? cols : rows;
    // On a 5 by 5 grid a two-crossing boat may start at cell 3 (3 + 2 = 5) but not at cell 4.
    if (b.cells < 1 || b.cells > 2 || b.lane < 0 || b.lane >= lanes || b.cell < 0 ||
        b.cell + b.cells > along)
        return false;
    for (int k = b.cell; k < b.cell + b.cells; ++k)
        if (!(b.axis == Axis::Row ? Free(b.lane, k, except) : Free(k, b.lane, except)))
            return false;
    return true;
}

std::string Layout::BoatName(int index) {
    std::string name = "Boat ";
    // Past 26 boats a leading letter is added: index 25 is Z, 26 is AA, 27 is AB.
    if (index >= 26) name += static_cast<char>('A' + index / 26 - 1);
    name += static_cast<char>('A' + index % 26);
    return name;
}

Harbour Layout::ToHarbour() const {
    Harbour h;
    // Five rows put the outer lanes at -16 and 16, so the water runs from -22 to 22.
    const Coord x0 = RowX(0) - kMargin, x1 = RowX(rows - 1) + kMargin;
    const Coord z0 = ColZ(0) - kMargin, z1 = ColZ(cols - 1) + kMargin;
    h.area = {{x0, x1}, {z0, z1}};
    // Walls: the left and right ones run the harbour's whole height with the corners, the top and
    // bottom ones between them; each is cut where a lane has its exit.
    auto wall = [&](bool alongX, Coord lo, Coord hi, Span thick, const std::vector<bool>& gaps,
                    auto laneAt) {
        // Lanes are visited in rising order, so the cuts come out sorted and one sweep from lo to
        // hi makes the pieces. With five rows and an exit at row 0 only, the left wall spans -26
        // to 26, the cut is -19 to -13, and the pieces are -26 to -19 and -13 to 26.
        std::vector<Span> cuts;
        for (std::size_t k = 0; k < gaps.size(); ++k)
            if (gaps[k]) {
                const Coord c = laneAt(static_cast<int>(k));
                cuts.push_back({c - kGap / 2, c + kGap / 2});
            }
        Coord at = lo;
        auto piece = [&](Coord a, Coord b) {
            if (b <= a) return;
            h.blocks.push_back(alongX ? Box{{a, b}, thick} : Box{thick, {a, b}});
        };
        for (const Span& cut : cuts) {
            piece(at, cut.lo);
            at = std::max(at, cut.hi);
        }
        piece(at, hi);
    };
    auto rowX = [&](int r) { return RowX(r); };
    auto colZ = [&](int c) { return ColZ(c); };
    wall(true, x0 - kWall, x1 + kWall, {z0 - kWall, z0}, exitLeft, rowX);
    wall(true, x0 - kWall, x1 + kWall, {z1, z1 + kWall}, exitRight, rowX);
    wall(false, z0, z1, {x0 - kWall, x0}, exitTop, colZ);
    wall(false, z0, z1, {x1, x1 + kWall}, exitBottom, colZ);
    // Rocks follow all the wall pieces, one block each; Writer::Write relies on this order to tell
    // them apart.
    for (const Rock& r : rocks)
        h.blocks.push_back({{RowX(r.row) - kHullWidth / 2, RowX(r.row) + kHullWidth / 2},
                            {ColZ(r.col) - kHullWidth / 2, ColZ(r.col) + kHullWidth / 2}});
    for (std::size_t i = 0; i < boats.size(); ++i) {
        const LayoutBoat& b = boats[i];
        Boat m;
        m.name = BoatName(static_cast<int>(i));
        m.axis = b.axis;
        m.length = HullLength(b.cells);
        m.width = kHullWidth;
        // The centre lies between the first and the last crossing covered.
        if (b.axis == Axis::Row) {
            m.lane = RowX(b.lane);
            m.start = (ColZ(b.cell) + ColZ(b.cell + b.cells - 1)) / 2;
        } else {
            m.lane = ColZ(b.lane);
            m.start = (RowX(b.cell) + RowX(b.cell + b.cells - 1)) / 2;
        }
        h.boats.push_back(m);
    }
    h.required = required;
    h.Prepare();
    return h;
}

int Layout::CellOf(int index, Coord centre) const {
    const LayoutBoat& b = boats[static_cast<std::size_t>(index)];
    const Coord first = b.axis == Axis::Row ? ColZ(0) : RowX(0);
    // Undoes the centring in ToHarbour. In five columns a two-crossing row boat centred at -4
    // gives -4 + 16 - 4 = 8, so cell 1. The result is not held to the lane's length.
    const Coord offset = centre - first - (b.cells - 1) * kPitch / 2;
    if (offset % kPitch) return -1;
    return offset / kPitch;
}

// Gathers all it finds instead of stopping at the first. Two overlapping boats are each reported,
// and rows and columns are counted from 1 in the messages.
std::vector<std::string> Layout::Problems() const {
    std::vector<std::string> out;
    if (rows < 1 || cols < 1 || rows > 12 || cols > 12)
        out.push_back("a harbour of " + std::to_string(rows) + "x" + std::to_string(cols) +
                      " lanes; 1 to 12 each way");
    if (exitLeft.size() != static_cast<std::size_t>(rows) ||
        exitRight.size() != static_cast<std::size_t>(rows) ||
        exitTop.size() != static_cast<std::size_t>(cols) ||
        exitBottom.size() != static_cast<std::size_t>(cols))
        out.push_back("the exit flags do not match the lanes");
    for (const Rock& r : rocks)
        if (r.row < 0 || r.row >= rows || r.col < 0 || r.col >= cols)
            out.push_back("a rock off the grid at row " + std::to_string(r.row + 1) + ", column " +
                          std::to_string(r.col + 1));
    for (std::size_t i = 0; i < boats.size(); ++i)
        if (!Fits(boats[i], static_cast<int>(i)))
            out.push_back(BoatName(static_cast<int>(i)) +
                          ": off the grid, or on a rock or another boat");
    return out;
}

std::string Layout::Picture() const {
    std::string out = " ";
    for (int c = 0; c < cols; ++c) out += HasExit(Side::Top, c) ? '^' : '-';
    out += "\n";
    for (int r = 0; r < rows; ++r) {
        out += HasExit(Side::Left, r) ? '<' : '|';
        for (int c = 0; c < cols; ++c) {
            char ch = '.';
            for (const Rock& k : rocks)
                if (k.row == r && k.col == c) ch = '#';
            // Boats are drawn after rocks and so win a shared crossing. Only the name's last
            // letter fits, so Boat A and Boat AA look alike.
            for (std::size_t i = 0; i < boats.size(); ++i)
                if (Covers(boats[i], r, c)) ch = BoatName(static_cast<int>(i)).back();
            out += ch;
        }
        out += HasExit(Side::Right, r) ? '>' : '|';
        out += "\n";
    }
    out += " ";
    for (int c = 0; c < cols; ++c) out += HasExit(Side::Bottom, c) ? 'v' : '-';
    return out + "\n";
}

// The list is built once and lives as long as the program, so the reference stays valid.
// FromRecord picks by boat index, so reordering entries recolours boats.
const std::vector<Colour>& BoatColours() {
    // Bright hulls that stand apart on blue water, and from each other.
    static const std::vector<Colour> colours = {
        {0.93f, 0.36f, 0.24f}, {0.98f, 0.80f, 0.20f}, {0.30f, 0.78f, 0.38f}, {0.96f, 0.55f, 0.75f},
        {0.60f, 0.40f, 0.85f}, {0.98f, 0.60f, 0.15f}, {0.95f, 0.95f, 0.92f}, {0.55f, 0.85f, 0.90f},
        {0.80f, 0.20f, 0.35f}, {0.65f, 0.80f, 0.25f}, {0.45f, 0.35f, 0.25f}, {0.20f, 0.25f, 0.55f},
        {0.90f, 0.70f, 0.55f}, {0.35f, 0.60f, 0.55f}, {0.75f, 0.75f, 0.80f}, {0.99f, 0.45f, 0.45f},
        {0.55f, 0.55f, 0.20f}, {0.30f, 0.45f, 0.80f}, {0.85f, 0.50f, 0.95f}, {0.95f, 0.90f, 0.55f},
        {0.25f, 0.55f, 0.30f}, {0.70f, 0.35f, 0.20f}, {0.50f, 0.90f, 0.65f}, {0.15f, 0.15f, 0.18f},
    };
    return colours;
}

}  // namespace puzzle
