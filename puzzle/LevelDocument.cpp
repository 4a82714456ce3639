/*
 * Converts a harbour between three forms: the grid Layout, a JSON scene of objects with
 * components, and a compact JSON record. WriteLevel lets a Writer build the Harbour from the
 * layout and emit the camera, board, water, walls, rocks, exits and boats. ReadLevel goes back
 * from the objects' collider volumes to a Harbour, checks it, and asks LayoutOf for the grid
 * behind it, which may not exist. ToRecord and FromRecord deal with the layout alone. Scenes use
 * world units and the model whole quarter units, so reading refuses volumes that do not land on
 * quarters. Rejected input is reported by a runtime_error naming the file and, where known, the
 * object.
 */
#include "puzzle/LevelDocument.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace puzzle {

namespace {

// ---------------------------------------------------------------- writing

// How the harbour looks: colours drawn in layers from the water up.
constexpr Colour kSea{0.07f, 0.29f, 0.47f};
constexpr Colour kWater{0.15f, 0.50f, 0.70f};
constexpr Colour kStone{0.62f, 0.58f, 0.52f};
constexpr Colour kRock{0.40f, 0.34f, 0.29f};
constexpr Colour kEdge{0.16f, 0.15f, 0.14f};

// Screens are portrait phones: the camera's half height is chosen so that the harbour's width,
// walls included, fits a 9 by 19.5 screen, and its height leaves room for the HUD.
constexpr float kPortraitAspect = 9.0f / 19.5f;
constexpr float kHudShare = 0.72f;     // of the screen's height the harbour may take
constexpr float kFinishInset = 0.15f;  // world units between an exit's band and its gap's sides

// Four decimals drop the noise of widening float to double: 0.07f widens to about 0.0700000003 and
// is written as 0.07. Wall and boat positions fall on eighths of a unit at the finest, three
// decimals, so they pass unchanged and can be read back exactly.
double Round(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// Each inner pair starts with a string, so the JSON library builds an object from these braces,
// not a list of lists.
Document ColourJson(Colour c, float a = 1) {
    return {{"r", Round(c.r)}, {"g", Round(c.g)}, {"b", Round(c.b)}, {"a", Round(a)}};
}

Document Vec(double x, double y, double z) {
    return Document::array({Round(x), Round(y), Round(z)});
}

Document BoxLook(float sizeX, float sizeZ, Colour fill, int layer, float radius, float alpha = 1,
                 bool outline = false) {
    Document f = {{"layer", layer},
                  {"size", Document::array({Round(sizeX), Round(sizeZ)})},
                  {"cornerRadius", Round(radius)},
                  {"fillColor", ColourJson(fill, alpha)}};
    if (outline) {
        f["outlineColor"] = ColourJson(kEdge);
        f["outlineWidth"] = 0.06;
    }
    return {{"type", "RoundRectRenderer"}, {"fields", f}};
}

// Builds one scene. Call Write once per Writer: the object list and the id counter carry on from
// where they stand.
class Writer {
  public:
    explicit Writer(const Layout& l) : l_(l) {}

    Document Write() {
        const Harbour h = l_.ToHarbour();
        // The grid is centred on the world origin, so the upper edges serve as half extents.
        const float halfX = ToWorld(h.area.x.hi), halfZ = ToWorld(h.area.z.hi);
        const float wall = ToWorld(kWall);
        // Columns run along z, the screen's width, and rows along x, its height. For a 5 by 5
        // harbour both half extents are 5.5; with the wall and half a unit of air each needs 7, so
        // width asks for 7 / 0.4615 = 15.17 and height for 7 / 0.72 = 9.72, and the larger wins.
        const float size =
            std::max((halfZ + wall + 0.5f) / kPortraitAspect, (halfX + wall + 0.5f) / kHudShare);
        Add({{"id", 1},
             {"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"position", Vec(0, 0, 0)},
             {"rotation", Vec(90, 270, 0)},
             {"components",
              {{{"type", "Camera"},
                {"fields",
                 {{"orthographicSize", Round(size)}, {"backgroundColor", ColourJson(kSea)}}}},
               {{"type", "CameraResolution"},
                {"fields", {{"maintainWidth", true}, {"adaptPosition", 1}}}},
               {{"type", "ApplicationFPS60"}}}}});
        // The order of these references is the board's boat order, and ReadLevel takes its order
        // from them. The ids are those Boat gives later, so both must count from kFirstBoat by
        // layout index.
        Document boatRefs = Document::array();
        for (std::size_t i = 0; i < l_.boats.size(); ++i)
            boatRefs.push_back({{"ref", kFirstBoat + static_cast<int>(i)}});
        Add({{"id", 2},
             {"name", "Board"},
             {"position", Vec(0, 0, 0)},
             {"rotation", Vec(0, 0, 0)},
             {"components",
              {{{"type", "LevelManager"},
                {"fields",
                 {{"swipeResist", 0.05},
                  {"layerMask", 256},
                  {"emojis",
                   {"Prefabs/Effects/EmojiAngry", "Prefabs/Effects/EmojiCry",
                    "Prefabs/Effects/EmojiShock", "Prefabs/Effects/EmojiSweat"}},
                  {"emojiHappy", "Prefabs/Effects/EmojiHappy"},
                  {"fireworkComplete", "Prefabs/Effects/Firework"},
                  {"coin", "Prefabs/Effects/Coin"},
                  {"offset", Vec(0, 1, 0)},
                  {"boatMovements", boatRefs}}}}}}});
        // The collider covers exactly the water, without the walls; ReadLevel finds it by the
        // ParkArena tag and makes it the harbour's area again.
        Add({{"id", 3},
             {"name", "Harbour"},
             {"tag", "ParkArena"},
             {"layer", 2},
             {"position", Vec(0, kWaterLevel, 0)},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(2 * halfX, 2, 2 * halfZ)}}}},
               BoxLook(2 * halfX, 2 * halfZ, kWater, 0, 0.4f)}}});
        // The screens: the UI frame and the home controller (HUD, win, lose, language windows).
        Add({{"id", 90}, {"prefab", "Prefabs/Screens/UIRoot"}});

        // ToHarbour adds one block per rock after the wall pieces, so the last blocks are the
        // rocks, in the layout's order.
        const std::size_t rocks = l_.rocks.size();
        const std::size_t walls = h.blocks.size() - rocks;
        for (std::size_t k = 0; k < walls; ++k)
            Block("Wall " + std::to_string(k + 1), h.blocks[k], kStone, 0.15f);
        for (std::size_t k = 0; k < rocks; ++k) {
            const Rock& r = l_.rocks[k];
            Block("Rock " + std::to_string(r.row + 1) + "-" + std::to_string(r.col + 1),
                  h.blocks[walls + k], kRock, 0.4f);
        }
        // Exits are written for the game's scene only; when a level is read, LayoutOf finds exits
        // from the gaps in the walls instead.
        for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom})
            for (int lane = 0; lane < l_.LanesOn(side); ++lane)
                if (l_.HasExit(side, lane)) Exit(h, side, lane);
        for (std::size_t i = 0; i < l_.boats.size(); ++i) Boat(h, static_cast<int>(i));
        // Objects are not added in id order: an exit's waypoints go in before its marker, whose id
        // is lower. Ids are unique, so the order after sorting is fully determined.
        std::sort(objects_.begin(), objects_.end(), [](const Document& a, const Document& b) {
            return a["id"].get<int>() < b["id"].get<int>();
        });
        return {{"objects", objects_}};
    }

  private:
    // Boat ids must stay clear of the counted ones. With all 48 lane ends of a 12 by 12 grid open
    // and a rock on each crossing there are 52 wall pieces, 144 rocks and 4 objects for each exit,
    // 388 in all, so ids run from 100 to 487.
    static constexpr int kFirstBoat = 1000;

    // An object without an id takes the next counted one. It is rebuilt so that the id goes in
    // before the other keys; an object that brings its id leaves the counter alone.
    void Add(Document o) {
        if (!o.contains("id")) {
            Document withId = {{"id", next_++}};
            for (auto& [k, v] : o.items()) withId[k] = v;
            o = std::move(withId);
        }
        objects_.push_back(std::move(o));
    }

    // The Block tag and the collider are what ReadLevel goes by. The height of 2 plays no part
    // there, since only x and z are read.
    void Block(const std::string& name, const Box& b, Colour fill, float radius) {
        const float sx = ToWorld(b.x.hi - b.x.lo), sz = ToWorld(b.z.hi - b.z.lo);
        // The edges are added as whole numbers and halved only in world units, since their sum may
        // be odd. A piece from -13 to 26 has its centre at 13 / 4 / 2 = 1.625; halving in whole
        // quarters would shift it to 1.5 and move its edges off the grid.
        Add({{"name", name},
             {"tag", "Block"},
             {"position",
              Vec(ToWorld(b.x.lo + b.x.hi) / 2, kWaterLevel, ToWorld(b.z.lo + b.z.hi) / 2)},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(sx, 2, sz)}}}},
               {{"type", "CollisionBlock"}},
               BoxLook(sx, sz, fill, 2, radius, 1, true)}}});
    }

    // A course marker just inside the gap, the finish in the gap, two waypoints out to sea.
    void Exit(const Harbour& h, Side side, int lane) {
        // Indexed by the value of Side, so the names must keep the order of that enum.
        static const char* kNames[] = {"Left", "Right", "Top", "Bottom"};
        const std::string name =
            std::string(kNames[static_cast<int>(side)]) + " " + std::to_string(lane + 1);
        const bool row = side == Side::Left || side == Side::Right;
        const float sign = side == Side::Left || side == Side::Top ? -1.0f : 1.0f;
        // One edge serves both opposite sides because the area is symmetric about the origin; sign
        // then mirrors the result.
        const float edge = row ? ToWorld(h.area.z.hi) : ToWorld(h.area.x.hi);
        const float across = row ? ToWorld(l_.RowX(lane)) : ToWorld(l_.ColZ(lane));
        const float gap = ToWorld(kGap), wall = ToWorld(kWall);
        // (along, across) to world (x, z).
        auto at = [&](float along) -> std::pair<float, float> {
            return row ? std::pair{across, sign * along} : std::pair{sign * along, across};
        };
        auto size = [&](float along, float width) -> std::pair<float, float> {
            return row ? std::pair{width, along} : std::pair{along, width};
        };
        // Distances run outward from the middle. For the right exit of row 0 in a 5 by 5 harbour,
        // edge is 5.5 and across is -4: the marker is at z 5.25, half a unit deep and so still
        // over water, the finish at 6.0 fills the wall's thickness from 5.5 to 6.5, and the
        // waypoints are at 8.0 and 14.5.
        const auto [mx, mz] = at(edge - 0.25f);
        const auto [msx, msz] = size(0.5f, gap);
        const auto [fx, fz] = at(edge + wall / 2);
        const auto [fsx, fsz] = size(wall, gap);
        const auto [p1x, p1z] = at(edge + 2.5f);
        const auto [p2x, p2z] = at(edge + 9.0f);
        // The marker's id is taken first, and first is then the id the next Add will hand out. The
        // two waypoints must follow at once, in this order and without ids of their own, or the
        // marker's references would point at other objects.
        const int marker = next_++;
        const int first = next_;
        // A waypoint has a position and no components, so ReadLevel passes over it.
        Add({{"name", "Course " + name + " 1"}, {"position", Vec(p1x, kWaterLevel, p1z)}});
        Add({{"name", "Course " + name + " 2"}, {"position", Vec(p2x, kWaterLevel, p2z)}});
        Add({{"id", marker},
             {"name", "Course " + name},
             {"tag", "Point"},
             {"position", Vec(mx, kWaterLevel, mz)},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(msx, 2, msz)}}}},
               {{"type", "PathMove"},
                {"fields", {{"waypoints", {{{"ref", first}}, {{"ref", first + 1}}}}}}},
               {{"type", "LineStripRenderer"},
                {"fields",
                 {{"layer", 1},
                  {"worldSpace", true},
                  {"width", 0.12},
                  {"color", ColourJson({1, 1, 1}, 0.45f)},
                  {"points",
                   {{Round(mx), Round(mz)},
                    {Round(p1x), Round(p1z)},
                    {Round(p2x), Round(p2z)}}}}}}}}});
        // Each exit reads as an opening of its own: its band stops short of the gap's sides, so
        // the exits of neighbouring lanes show water between them rather than one long slot,
        // and an arrowhead on it points out to sea. The finish volume still spans the gap.
        const auto [bsx, bsz] = size(wall, gap - 2 * kFinishInset);
        Document arrow = Document::array();
        // Each pair is the distance outward and the distance across, measured from the finish's
        // centre: the tip 0.32 ahead, two corners 0.16 behind. The sign turns the tip seaward on
        // all four sides.
        for (const auto& [a, c] : {std::pair{0.32f, 0.0f}, {-0.16f, 0.34f}, {-0.16f, -0.34f}}) {
            const auto [ax, az] = row ? std::pair{c, sign * a} : std::pair{sign * a, c};
            arrow.push_back(Document::array({Round(ax), Round(az)}));
        }
        Add({{"name", "Finish " + name},
             {"tag", "Complete"},
             {"position", Vec(fx, kWaterLevel, fz)},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", Vec(fsx, 2, fsz)}}}},
               BoxLook(bsx, bsz, {0.40f, 0.95f, 0.55f}, 1, 0.1f, 0.55f),
               {{"type", "PolygonRenderer"},
                {"fields",
                 {{"layer", 1},
                  {"order", 1},
                  {"points", arrow},
                  {"fillColor", ColourJson({1, 1, 1}, 0.8f)}}}}}}});
    }

    void Boat(const Harbour& h, int i) {
        const LayoutBoat& b = l_.boats[static_cast<std::size_t>(i)];
        // The type needs its namespace here, because this method has the same name and hides it.
        const puzzle::Boat& m = h.boats[static_cast<std::size_t>(i)];
        // A row boat has its lane fixed in x and its start along z; for a column boat the two
        // change places.
        const float x = ToWorld(b.axis == Axis::Row ? m.lane : m.start);
        const float z = ToWorld(b.axis == Axis::Row ? m.start : m.lane);
        // The prefab's hull lies along z when unturned, so a column boat is turned by 90 degrees,
        // and ReadLevel tells the axis from that turn. The id is set here, so the object skips
        // Add.
        Document o = {{"id", kFirstBoat + i},
                      {"prefab", b.cells == 1 ? kOneLaneHull : kTwoLaneHull},
                      {"name", m.name},
                      {"position", Vec(x, kWaterLevel, z)},
                      {"rotation", Vec(0, b.axis == Axis::Row ? 0 : 90, 0)}};
        // Each boat in its own colour: the hull's fill, inside the prefab.
        o["overrides"] = {{"Hull/PolygonRenderer", {{"fillColor", ColourJson(b.colour)}}}};
        objects_.push_back(std::move(o));
    }

    // Held by reference, so the layout must outlive the Writer.
    const Layout& l_;
    Document objects_ = Document::array();
    // Starts above the fixed ids 1, 2, 3 and 90.
    int next_ = 100;
};

// ---------------------------------------------------------------- reading

[[noreturn]] void Fail(const std::string& file, const std::string& object,
                       const std::string& what) {
    // An empty object name is left out, so problems of the whole document read "file: what" and
    // those of one object "file: object: what".
    throw std::runtime_error(file + ": " + (object.empty() ? "" : object + ": ") + what);
}

struct Placed {
    double x = 0, y = 0, z = 0;
    // The object's own turn, not a sum over its parents, as place rejects turned parents.
    double yaw = 0;
};

double Number(const Document& j, const std::string& file, const std::string& object,
              const char* what) {
    if (!j.is_number()) Fail(file, object, std::string(what) + " is not a number: " + j.dump());
    return j.get<double>();
}

// A missing key leaves out as it was, so the caller must fill it with the default first: 1 for
// sizes and scales, 0 for the rest.
void Vector3(const Document& o, const char* key, double out[3], const std::string& file,
             const std::string& object) {
    if (!o.contains(key)) return;
    const Document& v = o[key];
    if (!v.is_array() || v.size() != 3) Fail(file, object, std::string(key) + " is not [x, y, z]");
    for (std::size_t k = 0; k < 3; ++k) out[k] = Number(v[k], file, object, key);
}

// The ground-plane box of a collider of `size` (its own x, z) on an object turned by `yaw`.
Box Footprint(double cx, double cz, double sx, double sz, double yaw, const std::string& file,
              const std::string& object) {
    const double turns = yaw / 90.0;
    // The model's boxes are aligned to the axes, so only whole quarter turns can be kept. The
    // tolerance absorbs rounding in the angle.
    if (std::fabs(turns - std::round(turns)) > 1e-6)
        Fail(file, object,
             "turned by " + std::to_string(yaw) + " degrees; the model takes quarter turns only");
    // An odd number of quarter turns swaps the sides: 1 by 3 at 90 degrees covers 3 in x and 1 in
    // z. The test is against 0, not 1, because -90 degrees gives a remainder of -1.
    if (static_cast<long long>(std::llround(turns)) % 2 != 0) std::swap(sx, sz);
    Coord x0, x1, z0, z1;
    // The edges have to land on quarters, not the centre: 1.625 with a size of 9.75 is fine, as
    // its edges are -3.25 and 6.5.
    if (!ToCoord(static_cast<float>(cx - sx / 2), x0) ||
        !ToCoord(static_cast<float>(cx + sx / 2), x1) ||
        !ToCoord(static_cast<float>(cz - sz / 2), z0) ||
        !ToCoord(static_cast<float>(cz + sz / 2), z1))
        Fail(file, object, "its volume's edges are not on the quarter-unit grid");
    return {{x0, x1}, {z0, z1}};
}

// The first component of that type, or null. The pointer leads into the document, which must stay
// alive and unchanged while it is used.
const Document* ComponentOf(const Document& o, const std::string& type) {
    if (!o.contains("components") || !o["components"].is_array()) return nullptr;
    for (const Document& c : o["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

struct Hull {
    bool boat = false;
    double sx = 0, sz = 0, cx = 0, cz = 0;
    std::string tag;
};

// What a prefab's root holds: whether it is a boat, its volume, its tag.
Hull PrefabHull(const std::filesystem::path& root, const std::string& path, const std::string& file,
                const std::string& object, std::map<std::string, Hull>& cache) {
    // A prefab is opened once per read, however many boats share it. Only good ones reach the
    // cache, since a failure throws before the line that stores.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::filesystem::path p = root / (path + ".json");
    std::ifstream in(p);
    if (!in) Fail(file, object, "prefab '" + path + "' does not resolve (" + p.string() + ")");
    Document doc = Document::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("objects") || !doc["objects"].is_array() ||
        doc["objects"].empty())
        Fail(file, object, "prefab '" + path + "' is not a prefab document");
    // Only the first object, the root, is looked at; tags and colliders deeper in the prefab do
    // not count.
    const Document& r = doc["objects"][0];
    Hull h;
    h.tag = r.value("tag", "");
    h.boat = ComponentOf(r, "BoatMovement") != nullptr;
    if (const Document* box = ComponentOf(r, "BoxCollider")) {
        double size[3] = {1, 1, 1}, center[3] = {0, 0, 0};
        if (box->contains("fields")) {
            Vector3((*box)["fields"], "size", size, file, object);
            Vector3((*box)["fields"], "center", center, file, object);
        }
        h.sx = size[0];
        h.sz = size[2];
        h.cx = center[0];
        h.cz = center[2];
    } else if (h.boat) {
        // Without a volume a boat would have no length or width. Other prefabs may lack a collider
        // and keep a volume of zero.
        Fail(file, object, "prefab '" + path + "' is a boat without a BoxCollider");
    }
    cache[path] = h;
    return h;
}

}  // namespace

Document WriteLevel(const Layout& layout) {
    return Writer(layout).Write();
}

LevelFile ReadLevel(const Document& scene, const std::string& file,
                    const std::filesystem::path& contentRoot, int required) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        Fail(file, "", "not a scene document (an object with an \"objects\" list)");
    const Document& objects = scene["objects"];
    // Holds pointers into the scene, for finding parents by id.
    std::map<long long, const Document*> byId;
    for (const Document& o : objects)
        if (o.is_object() && o.contains("id") && o["id"].is_number_integer())
            byId[o["id"].get<long long>()] = &o;

    auto nameOf = [](const Document& o) {
        return o.value("name", "object " + std::to_string(o.value("id", 0)));
    };
    // World placement: positions add up through parents, which must not turn.
    auto place = [&](const Document& o) {
        Placed p;
        const Document* at = &o;
        // Walks from the object up through its parents. The bound on depth ends the walk even if
        // parents refer to each other in a circle.
        for (int depth = 0; at && depth < 64; ++depth) {
            double pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
            const std::string name = nameOf(*at);
            Vector3(*at, "position", pos, file, name);
            Vector3(*at, "rotation", rot, file, name);
            if (at->contains("scale")) {
                double s[3] = {1, 1, 1};
                Vector3(*at, "scale", s, file, name);
                // Sizes are taken as written, so a scale on the object or on a parent would make
                // the volume wrong.
                if (s[0] != 1 || s[1] != 1 || s[2] != 1)
                    Fail(file, name, "scaled; the model takes unscaled volumes");
            }
            if (std::fabs(rot[0]) > 1e-6 || std::fabs(rot[2]) > 1e-6)
                Fail(file, name, "tilted; the model takes objects turned about the vertical only");
            // Adding up positions is right only while the parents are unturned: a child at x 1
            // under a parent at x 3 stands at x 4. The object itself may turn.
            if (at != &o && std::fabs(rot[1]) > 1e-6)
                Fail(file, nameOf(o), "its parent " + name + " is turned");
            p.x += pos[0];
            p.y += pos[1];
            p.z += pos[2];
            if (at == &o) p.yaw = rot[1];
            const Document* parent = nullptr;
            if (at->contains("parent") && at->at("parent").is_number_integer()) {
                auto it = byId.find(at->at("parent").get<long long>());
                if (it == byId.end()) Fail(file, name, "its parent is not in the document");
                parent = it->second;
            }
            at = parent;
        }
        return p;
    };

    LevelFile out;
    out.file = file;
    Harbour& h = out.harbour;
    bool haveArea = false;
    std::map<std::string, Hull> prefabs;
    std::map<long long, int> boatOfId;
    std::vector<Boat> found;
    std::vector<long long> foundIds;
    const Document* board = nullptr;
    // One pass collects board, area, blocks and boats in whatever order the document has them;
    // checks that need the complete set wait until after the loop.
    for (const Document& o : objects) {
        if (!o.is_object()) continue;
        const std::string name = nameOf(o);
        if (ComponentOf(o, "LevelManager")) {
            double rot[3] = {0, 0, 0};
            Vector3(o, "rotation", rot, file, name);
            if (rot[0] != 0 || rot[1] != 0 || rot[2] != 0)
                Fail(file, name,
                     "the board is turned; the model takes a board whose forward axis is world z");
            board = &o;
        }
        // Only a prefab can make this a boat; an object with its own collider leaves hull.boat
        // false and is sorted by its tag.
        Hull hull;
        if (o.contains("prefab")) {
            if (!o["prefab"].is_string()) Fail(file, name, "\"prefab\" is not a path");
            hull = PrefabHull(contentRoot, o["prefab"].get<std::string>(), file, name, prefabs);
        } else if (const Document* box = ComponentOf(o, "BoxCollider")) {
            double size[3] = {1, 1, 1}, center[3] = {0, 0, 0};
            if (box->contains("fields")) {
                Vector3((*box)["fields"], "size", size, file, name);
                Vector3((*box)["fields"], "center", center, file, name);
            }
            hull.sx = size[0];
            hull.sz = size[2];
            hull.cx = center[0];
            hull.cz = center[2];
        } else {
            continue;
        }
        // A tag on the object overrides the one on the prefab's root. Tags without a branch below,
        // such as those of course markers and finishes, add nothing to the harbour.
        const std::string tag = o.value("tag", hull.tag);
        const Placed p = place(o);
        if (hull.boat) {
            Box box = Footprint(p.x + hull.cx, p.z + hull.cz, hull.sx, hull.sz, p.yaw, file, name);
            const long long turns = std::llround(p.yaw / 90.0);
            Boat b;
            b.name = name;
            // Even quarter turns lie along z, a row, and odd ones along x, a column. A column boat
            // with x from -18 to -6 and z from -18 to -14 gets length 12, width 4, start -12 and
            // lane -16.
            b.axis = turns % 2 == 0 ? Axis::Row : Axis::Column;
            const Span& along = b.axis == Axis::Row ? box.z : box.x;
            const Span& across = b.axis == Axis::Row ? box.x : box.z;
            b.length = along.hi - along.lo;
            b.width = across.hi - across.lo;
            b.start = (along.lo + along.hi) / 2;
            b.lane = (across.lo + across.hi) / 2;
            // An odd sum means the halving above dropped a fraction, so the boat is refused before
            // it is stored. Negative odd sums give -1 and are caught as well.
            if ((along.lo + along.hi) % 2 || (across.lo + across.hi) % 2)
                Fail(file, name, "its centre is not on the quarter-unit grid");
            if (o.contains("id") && o["id"].is_number_integer()) {
                // Maps the id to the boat's place in found. A boat without a whole-number id gets
                // no entry, cannot be listed by the board, and so fails the last check on listed.
                boatOfId[o["id"].get<long long>()] = static_cast<int>(found.size());
                foundIds.push_back(o["id"].get<long long>());
            } else {
                foundIds.push_back(-1);
            }
            found.push_back(b);
        } else if (tag == "ParkArena") {
            if (haveArea) Fail(file, name, "a second harbour area (tag ParkArena)");
            h.area = Footprint(p.x + hull.cx, p.z + hull.cz, hull.sx, hull.sz, p.yaw, file, name);
            haveArea = true;
        } else if (tag == "Block") {
            h.blocks.push_back(
                Footprint(p.x + hull.cx, p.z + hull.cz, hull.sx, hull.sz, p.yaw, file, name));
        }
    }
    if (!board) Fail(file, "", "no board: no object has a LevelManager");
    if (!haveArea) Fail(file, "", "no harbour area: no object has the tag ParkArena");
    // The boats in the board's order.
    const Document* fields = nullptr;
    for (const Document& c : (*board)["components"])
        if (c.value("type", "") == "LevelManager" && c.contains("fields")) fields = &c["fields"];
    if (!fields || !fields->contains("boatMovements") || !(*fields)["boatMovements"].is_array())
        Fail(file, nameOf(*board), "the board lists no boats (boatMovements)");
    // Ensures that the board names each boat exactly once: repeats fail in the loop below,
    // omissions in the one after it. The harbour's boats are then the found ones in the board's
    // order, not the document's.
    std::vector<bool> listed(found.size(), false);
    for (const Document& ref : (*fields)["boatMovements"]) {
        if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_number_integer())
            Fail(file, nameOf(*board), "boatMovements holds something that is not a {\"ref\": id}");
        auto it = boatOfId.find(ref["ref"].get<long long>());
        if (it == boatOfId.end())
            Fail(file, nameOf(*board),
                 "boatMovements lists " + ref.dump() + ", which is not a boat of the scene");
        if (listed[static_cast<std::size_t>(it->second)])
            Fail(file, found[static_cast<std::size_t>(it->second)].name,
                 "the board lists the boat twice");
        listed[static_cast<std::size_t>(it->second)] = true;
        h.boats.push_back(found[static_cast<std::size_t>(it->second)]);
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!listed[i]) Fail(file, found[i].name, "a boat the board does not list");
    // Comes from the caller; the scene itself does not hold it.
    h.required = required;
    if (auto problems = h.Problems(); !problems.empty()) Fail(file, "", problems.front());
    // Runs after the problems check, with area, blocks, boats and required all in place.
    h.Prepare();
    // A harbour that fits no grid is still a valid read; it just comes without a layout.
    out.layout = LayoutOf(h);
    return out;
}

LevelFile ReadLevelFile(const std::filesystem::path& path, const std::filesystem::path& contentRoot,
                        int required) {
    std::string name = path.string();
    std::error_code ec;
    const auto rel = std::filesystem::relative(path, contentRoot, ec);
    // Names in messages are relative to the content root, so a level in its "levels" folder reads
    // "levels/...". A path outside the root would start with ".." and keeps its full form.
    if (!ec && !rel.empty() && rel.native()[0] != '.') name = rel.string();
    std::ifstream in(path);
    if (!in) Fail(name, "", "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The first parse reports failure by a discarded value instead of throwing.
    Document doc = Document::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        try {
            // Parses the same text again with exceptions on, to get the library's message with the
            // position of the error.
            const Document again = Document::parse(text.str());
            // Reached only if the second parse succeeds. This throws a runtime_error, which the
            // first handler passes on untouched; the parser's exceptions are not of that type and
            // go to the second handler for wrapping.
            Fail(name, "", "not valid JSON (" + again.dump().substr(0, 20) + ")");
        } catch (const std::runtime_error&) {
            throw;
        } catch (const std::exception& e) {
            Fail(name, "", std::string("not valid JSON (") + e.what() + ")");
        }
    }
    return ReadLevel(doc, name, contentRoot, required);
}

// Keeps what defines the puzzle and leaves out colours, which FromRecord hands out again by boat
// order. Open exits are stored as lane numbers from 0, so left exits at rows 0 and 3 become
// "left": [0, 3].
Document ToRecord(const Layout& l) {
    Document boats = Document::array(), rocks = Document::array();
    for (const LayoutBoat& b : l.boats)
        boats.push_back({{"axis", b.axis == Axis::Row ? "row" : "column"},
                         {"lane", b.lane},
                         {"cell", b.cell},
                         {"cells", b.cells}});
    for (const Rock& r : l.rocks) rocks.push_back({r.row, r.col});
    Document exits = Document::object();
    static const std::pair<const char*, Side> kSides[] = {
        {"left", Side::Left}, {"right", Side::Right}, {"top", Side::Top}, {"bottom", Side::Bottom}};
    for (const auto& [name, side] : kSides) {
        Document lanes = Document::array();
        for (int k = 0; k < l.LanesOn(side); ++k)
            if (l.HasExit(side, k)) lanes.push_back(k);
        exits[name] = lanes;
    }
    Document r = {
        {"rows", l.rows}, {"cols", l.cols}, {"rocks", rocks}, {"boats", boats}, {"exits", exits}};
    // Left out when 0, which means every boat and is also the default when reading.
    if (l.required) r["required"] = l.required;
    return r;
}

Layout FromRecord(const Document& r, const std::string& where) {
    // Turns a wrong type into a message naming the field, where the JSON library would throw an
    // error of its own.
    auto whole = [&](const Document& j, const std::string& field) {
        if (!j.is_number_integer()) Fail(where, "", field + " is not a whole number: " + j.dump());
        return j.get<int>();
    };
    auto list = [&](const Document& j, const std::string& field) -> const Document& {
        if (!j.is_array()) Fail(where, "", field + " is not a list");
        return j;
    };
    if (!r.is_object() || !r.contains("rows") || !r.contains("cols"))
        Fail(where, "", "a layout needs rows and cols");
    Layout l = Layout::Empty(whole(r["rows"], "rows"), whole(r["cols"], "cols"));
    if (l.rows < 1 || l.cols < 1 || l.rows > 12 || l.cols > 12)
        Fail(where, "", "rows and cols run from 1 to 12");
    if (r.contains("required")) l.required = whole(r["required"], "required");
    // Rocks, boats and exits may each be missing, which means there are none.
    if (r.contains("rocks"))
        for (const Document& k : list(r["rocks"], "rocks")) {
            if (!k.is_array() || k.size() != 2) Fail(where, "", "a rock is [row, col]");
            l.rocks.push_back({whole(k[0], "a rock's row"), whole(k[1], "a rock's col")});
        }
    if (r.contains("boats"))
        for (const Document& b : list(r["boats"], "boats")) {
            // Taken before the boat is added, so the count so far is its index: the third entry is
            // reported as Boat C.
            const std::string name = Layout::BoatName(static_cast<int>(l.boats.size()));
            if (!b.is_object()) Fail(where, name, "not an object");
            LayoutBoat lb;
            const std::string axis = b.value("axis", "");
            if (axis != "row" && axis != "column") Fail(where, name, "axis is row or column");
            lb.axis = axis == "row" ? Axis::Row : Axis::Column;
            // A missing lane or cell becomes null and fails as not a whole number, while missing
            // cells means a one-crossing boat.
            lb.lane = whole(b.value("lane", Document()), name + ": lane");
            lb.cell = whole(b.value("cell", Document()), name + ": cell");
            lb.cells = whole(b.value("cells", Document(1)), name + ": cells");
            l.boats.push_back(lb);
        }
    if (r.contains("exits")) {
        const Document& e = r["exits"];
        static const std::pair<const char*, Side> kSides[] = {{"left", Side::Left},
                                                              {"right", Side::Right},
                                                              {"top", Side::Top},
                                                              {"bottom", Side::Bottom}};
        for (const auto& [name, side] : kSides) {
            if (!e.contains(name)) continue;
            for (const Document& k : list(e[name], std::string("exits.") + name)) {
                const int lane = whole(k, std::string("exits.") + name);
                // SetExit would drop such a lane silently, so it is refused here.
                if (lane < 0 || lane >= l.LanesOn(side))
                    Fail(where, "",
                         std::string("exits.") + name + ": no lane " + std::to_string(lane));
                l.SetExit(side, lane, true);
            }
        }
    }
    // Catches what single fields cannot show, such as boats that overlap or run off the grid. Only
    // the first problem is reported.
    if (auto problems = l.Problems(); !problems.empty()) Fail(where, "", problems.front());
    const auto& colours = BoatColours();
    for (std::size_t i = 0; i < l.boats.size(); ++i)
        l.boats[i].colour = colours[i % colours.size()];
    return l;
}

// Undoes ToHarbour, giving nothing as soon as the harbour departs from the grid's measures.
std::optional<Layout> LayoutOf(const Harbour& h) {
    const Coord spanX = h.area.x.hi - h.area.x.lo, spanZ = h.area.z.hi - h.area.z.lo;
    // The water spans two margins plus a whole number of lane steps: 44 - 12 = 32 and 32 / 8 + 1 =
    // 5 rows.
    if ((spanX - 2 * kMargin) % kPitch || (spanZ - 2 * kMargin) % kPitch) return std::nullopt;
    Layout l =
        Layout::Empty((spanX - 2 * kMargin) / kPitch + 1, (spanZ - 2 * kMargin) / kPitch + 1);
    if (l.rows < 1 || l.cols < 1 || l.rows > 12 || l.cols > 12) return std::nullopt;
    // With the spans already matched, the lower edges are enough to prove that the area is centred
    // on the origin.
    if (h.area.x.lo != l.RowX(0) - kMargin || h.area.z.lo != l.ColZ(0) - kMargin)
        return std::nullopt;
    for (const Box& b : h.blocks) {
        for (int r = 0; r < l.rows; ++r)
            for (int c = 0; c < l.cols; ++c)
                if (b.x.lo == l.RowX(r) - kHullWidth / 2 && b.x.hi == l.RowX(r) + kHullWidth / 2 &&
                    b.z.lo == l.ColZ(c) - kHullWidth / 2 && b.z.hi == l.ColZ(c) + kHullWidth / 2)
                    l.rocks.push_back({r, c});
    }
    // An exit wherever no block stands in the gap in front of a lane's end.
    auto open = [&](Box gap) {
        for (const Box& b : h.blocks)
            if (std::min(gap.x.hi, b.x.hi) > std::max(gap.x.lo, b.x.lo) &&
                std::min(gap.z.hi, b.z.hi) > std::max(gap.z.lo, b.z.lo))
                return false;
        return true;
    };
    for (int r = 0; r < l.rows; ++r) {
        const Span across{l.RowX(r) - kGap / 2, l.RowX(r) + kGap / 2};
        l.exitLeft[static_cast<std::size_t>(r)] =
            open({across, {h.area.z.lo - kWall, h.area.z.lo}});
        l.exitRight[static_cast<std::size_t>(r)] =
            open({across, {h.area.z.hi, h.area.z.hi + kWall}});
    }
    for (int c = 0; c < l.cols; ++c) {
        const Span across{l.ColZ(c) - kGap / 2, l.ColZ(c) + kGap / 2};
        l.exitTop[static_cast<std::size_t>(c)] = open({{h.area.x.lo - kWall, h.area.x.lo}, across});
        l.exitBottom[static_cast<std::size_t>(c)] =
            open({{h.area.x.hi, h.area.x.hi + kWall}, across});
    }
    for (std::size_t i = 0; i < h.boats.size(); ++i) {
        const Boat& b = h.boats[i];
        LayoutBoat lb;
        lb.axis = b.axis;
        if (b.width != kHullWidth || (b.length != HullLength(1) && b.length != HullLength(2)))
            return std::nullopt;
        lb.cells = b.length == HullLength(1) ? 1 : 2;
        const int lanes = b.axis == Axis::Row ? l.rows : l.cols;
        // Stays -1 when the boat's centre line matches no lane exactly.
        lb.lane = -1;
        for (int k = 0; k < lanes; ++k)
            if ((b.axis == Axis::Row ? l.RowX(k) : l.ColZ(k)) == b.lane) lb.lane = k;
        if (lb.lane < 0) return std::nullopt;
        // CellOf reads the axis and cells from the list, so the boat goes in before its cell is
        // known and is then replaced by the complete one. Its colour stays at the default.
        l.boats.push_back(lb);
        lb.cell = l.CellOf(static_cast<int>(i), b.start);
        l.boats.back() = lb;
        if (lb.cell < 0) return std::nullopt;
    }
    l.required = h.required;
    // The layout is the file's only if it makes the very same harbour.
    const Harbour again = l.ToHarbour();
    // Blocks may come in any order in a document, so sorted copies are compared.
    auto sorted = [](std::vector<Box> v) {
        std::sort(v.begin(), v.end(), [](const Box& a, const Box& b) {
            return std::tie(a.x.lo, a.x.hi, a.z.lo, a.z.hi) <
                   std::tie(b.x.lo, b.x.hi, b.z.lo, b.z.hi);
        });
        return v;
    };
    if (!(again.area == h.area) || sorted(again.blocks) != sorted(h.blocks)) return std::nullopt;
    // Boats are compared by index, since their order matters. Names are left out, so a level may
    // call its boats something other than BoatName does.
    for (std::size_t i = 0; i < h.boats.size(); ++i) {
        const Boat &a = again.boats[i], &b = h.boats[i];
        if (a.axis != b.axis || a.lane != b.lane || a.start != b.start || a.length != b.length)
            return std::nullopt;
    }
    return l;
}

}  // namespace puzzle
