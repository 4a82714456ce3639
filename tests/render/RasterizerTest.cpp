// The rasteriser's pictures, checked by what they must show: a shape's fill at its centre, the
// background around it, world items where the view maps them, screen items from the bottom left,
// layers and orders, rotations, outlines, blending and anti-aliasing.
#include "render/Rasterizer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "RenderTestSupport.h"
#include "engine/Errors.h"

using namespace rendertest;
using engine::DrawView;
using engine::TextAlign;
using render::Image;
using render::Rasterizer;
using render::Rgba8;

namespace {

// The screen point of a world point under the list's view.
Vector2 At(const DrawList& list, Vector2 world) {
    return list.view.Map(world);
}

struct ShapeCase {
    const char* name;
    DrawShape shape;
    DrawSpace space;
};

// Shape sets the common fields, then three kinds are adjusted. A polygon is replaced by a square
// built from size.y, so size.x is not used for it. A line strip is a level line through the
// centre, as thick as size.y, with the colour moved from fill to stroke. The centre therefore
// shows the given colour whatever the kind.
DrawItem MakeShape(const ShapeCase& c, Vector2 center, Vector2 size, Color fill) {
    DrawItem item = Shape(c.shape, c.space, center, size, fill);
    if (c.shape == DrawShape::Polygon) item = Square(c.space, center, size.y, fill);
    if (c.shape == DrawShape::RoundRect) item.radius = size.y / 4;
    if (c.shape == DrawShape::Polyline) {
        item.points = {{center.x - size.x / 2, center.y}, {center.x + size.x / 2, center.y}};
        item.stroke = fill;
        item.fill = {0, 0, 0, 0};
        item.lineWidth = size.y;
    }
    return item;
}

}  // namespace

TEST(RasterizerTest, AShapeShowsItsFillAtItsCentreAndTheBackgroundAroundIt) {
    const ShapeCase cases[] = {
        {"world polygon", DrawShape::Polygon, DrawSpace::World},
        {"world round rect", DrawShape::RoundRect, DrawSpace::World},
        {"world ellipse", DrawShape::Ellipse, DrawSpace::World},
        {"world line strip", DrawShape::Polyline, DrawSpace::World},
        {"screen polygon", DrawShape::Polygon, DrawSpace::Screen},
        {"screen round rect", DrawShape::RoundRect, DrawSpace::Screen},
        {"screen ellipse", DrawShape::Ellipse, DrawSpace::Screen},
        {"screen line strip", DrawShape::Polyline, DrawSpace::Screen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = List();
        // Both put the shape in the lower left quarter of the screen: world (-5, -3) is pixel
        // (100, 90).
        bool world = c.space == DrawSpace::World;
        Vector2 center = world ? Vector2{-5, -3} : Vector2{100, 90};
        // At 20 pixels a unit, 4 by 2 units is 80 by 40 pixels, so both spaces cover the same part
        // of the picture. It reaches 40 pixels sideways and 20 up from its centre, well short of
        // the probes 120 to the right and 60 above.
        Vector2 size = world ? Vector2{4, 2} : Vector2{80, 40};
        list.Add(MakeShape(c, center, size, kRed));
        Rasterizer r;
        const Image& image = r.Draw(list);
        Vector2 pixel = world ? At(list, center) : center;
        EXPECT_TRUE(image.AtScreen(pixel).Near(kRed)) << image.AtScreen(pixel);
        // Well outside it, above and to the right, and at its mirror image across the middle
        // row (where an unflipped picture would put it): the background.
        for (Vector2 away : {pixel + Vector2{0, 60}, pixel + Vector2{120, 0},
                             Vector2{pixel.x, list.screenSize.y - pixel.y}})
            EXPECT_TRUE(image.AtScreen(away).Near(kWater)) << away << " " << image.AtScreen(away);
        EXPECT_EQ(r.Stats().items, 1);
        EXPECT_EQ(r.Stats().skippedItems, 0);
        Keep(image, std::string("shape ") + c.name);
    }
}

TEST(RasterizerTest, WorldItemsLandWhereTheViewMapsThem) {
    struct ViewCase {
        const char* name;
        DrawView view;
    };
    // A view is an origin in pixels and the pixel steps of one world unit along each axis. In the
    // quarter turn, (3, 1) lands at 200 - 20 * 1 = 180 and 150 + 20 * 3 = 210. In the last one the
    // steps (17.32, 10) are still 20 long.
    const ViewCase views[] = {
        {"centred, 20 px a unit", {{200, 150}, {20, 0}, {0, 20}}},
        {"shifted and zoomed out", {{120, 200}, {12, 0}, {0, 12}}},
        {"turned a quarter", {{200, 150}, {0, 20}, {-20, 0}}},
        {"turned 30 degrees", {{200, 150}, {17.32f, 10}, {-10, 17.32f}}},
    };
    const Vector2 points[] = {{0, 0}, {3, 1}, {-2, -4}, {6, 3}};
    const Color colours[] = {kRed, kGreen, kYellow, kWhite};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        DrawList list = List();
        list.view = v.view;
        for (int i = 0; i < 4; ++i) list.Add(Square(DrawSpace::World, points[i], 1, colours[i]));
        Rasterizer r;
        const Image& image = r.Draw(list);
        for (int i = 0; i < 4; ++i) {
            Vector2 pixel = v.view.Map(points[i]);
            EXPECT_TRUE(image.AtScreen(pixel).Near(colours[i]))
                << points[i] << " at " << pixel << ": " << image.AtScreen(pixel);
        }
        Keep(image, std::string("view ") + v.name);
    }
}

TEST(RasterizerTest, ScreenItemsCountTheirRowsFromTheBottom) {
    DrawList list = List({200, 100});
    list.Add(Square(DrawSpace::Screen, {10, 10}, 10, kRed));
    Rasterizer r;
    const Image& image = r.Draw(list);
    // Image rows run from the top: screen y 10 is row 100 - 1 - 10.
    EXPECT_TRUE(image.At(10, 89).Near(kRed)) << image.At(10, 89);
    EXPECT_TRUE(image.At(10, 10).Near(kWater)) << image.At(10, 10);
}

TEST(RasterizerTest, LayersAndOrdersDecideWhatLiesOnTop) {
    struct Layered {
        std::int32_t layer, order;
        Color colour;
    };
    struct Case {
        const char* name;
        std::vector<Layered> added;  // in the order they are added
        Color top;
    };
    // Layer is compared first, then order, then the turn in which items were added. In the last
    // case order 100 on layer 0 still lies under order -100 on layer 1.
    const Case cases[] = {
        {"a higher layer added first", {{2, 0, kRed}, {1, 9, kGreen}}, kRed},
        {"a lower layer added last", {{0, 0, kGreen}, {-1, 0, kRed}}, kGreen},
        {"a higher order in one layer added first", {{1, 5, kYellow}, {1, 4, kRed}}, kYellow},
        {"equal keys: the later one", {{3, 3, kRed}, {3, 3, kGreen}, {3, 3, kYellow}}, kYellow},
        {"layer before order", {{0, 100, kRed}, {1, -100, kGreen}}, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = List();
        for (const auto& l : c.added) {
            DrawItem& item = list.Add(Square(DrawSpace::World, {0, 0}, 4, l.colour));
            item.layer = l.layer;
            item.order = l.order;
        }
        Rasterizer r;
        Rgba8 centre = r.Draw(list).AtScreen(At(list, {0, 0}));
        EXPECT_TRUE(centre.Near(c.top)) << centre;
    }
}

TEST(RasterizerTest, RotationsTurnCounterClockwiseOnTheScreen) {
    const float angles[] = {0, 30, 90, -45, 150};
    for (DrawSpace space : {DrawSpace::World, DrawSpace::Screen}) {
        for (float degrees : angles) {
            SCOPED_TRACE((space == DrawSpace::World ? "world " : "screen ") +
                         std::to_string(degrees));
            DrawList list = List({400, 400});
            bool world = space == DrawSpace::World;
            // A long thin bar: 10 by 1 world units, or 200 by 20 pixels, about the middle.
            Vector2 center = world ? Vector2{0, 0} : Vector2{200, 200};
            DrawItem bar = Shape(DrawShape::RoundRect, space, center,
                                 world ? Vector2{10, 1} : Vector2{200, 20}, kRed);
            bar.rotation = degrees;
            list.Add(bar);
            Rasterizer r;
            const Image& image = r.Draw(list);
            // A probe 80 pixels from the middle in a given direction. The bar reaches 100 pixels
            // each way and is 10 thick to each side, so the probe is inside along the bar and
            // outside across it.
            auto pixelAlong = [&](float deg) {
                float rad = deg * engine::kDeg2Rad;
                Vector2 d{80 * std::cos(rad), 80 * std::sin(rad)};  // 4 units, 80 pixels
                return Vector2{200, 200} + d;
            };
            EXPECT_TRUE(image.AtScreen(pixelAlong(degrees)).Near(kRed));
            EXPECT_TRUE(image.AtScreen(pixelAlong(degrees + 180)).Near(kRed));
            EXPECT_TRUE(image.AtScreen(pixelAlong(degrees + 90)).Near(kWater));
            // The mirror image (a clockwise turn) is empty unless the angle is its own mirror.
            if (std::fabs(std::sin(2 * degrees * engine::kDeg2Rad)) > 0.1f) {
                // The bar and its mirror are 2 * degrees apart. At 0 and 90 that sine is 0 and
                // both lie on the same pixels, so there is nothing to tell apart; at 30 the
                // mirrored probe is 80 * 0.87 = 69 pixels from the bar's middle line.
                EXPECT_TRUE(image.AtScreen(pixelAlong(-degrees)).Near(kWater));
            }
        }
    }
}

TEST(RasterizerTest, OutlinesTakeTheStrokeColourAndCornersFollowTheRadius) {
    DrawList list = List({400, 300});
    DrawItem e = Shape(DrawShape::Ellipse, DrawSpace::World, {-4, 0}, {6, 4}, kGreen);
    e.stroke = kBlack;
    // The stroke is centred on the edge, 5 pixels to each side. The ellipse spans x -7 to -1 and y
    // -2 to 2, so the points probed for black at (-1, 0) and (-4, 2) lie in the middle of the
    // outline.
    e.lineWidth = 0.5f;  // 10 pixels
    list.Add(e);
    DrawItem sharp = Shape(DrawShape::RoundRect, DrawSpace::World, {4, 3}, {4, 2}, kRed);
    DrawItem round = Shape(DrawShape::RoundRect, DrawSpace::World, {4, -3}, {4, 2}, kRed);
    round.radius = 1;
    list.Add(sharp);
    list.Add(round);
    Rasterizer r;
    const Image& image = r.Draw(list);
    EXPECT_TRUE(image.AtScreen(At(list, {-4, 0})).Near(kGreen));
    // The ellipse's right end: x = -1, on the outline.
    EXPECT_TRUE(image.AtScreen(At(list, {-1, 0})).Near(kBlack))
        << image.AtScreen(At(list, {-1, 0}));
    EXPECT_TRUE(image.AtScreen(At(list, {-4, 2})).Near(kBlack));
    // One pixel inside each rectangle's upper left corner: filled when sharp, empty when round.
    Vector2 inset{1.5f, -1.5f};
    // The upper left corners are at (2, 4) and (2, -2). A radius of 1 unit is 20 pixels, so the
    // round corner's arc passes 20 * (1.414 - 1) = 8.3 pixels from the corner, while the probe is
    // 2.1 pixels in.
    EXPECT_TRUE(image.AtScreen(At(list, {2, 4}) + inset).Near(kRed));
    EXPECT_TRUE(image.AtScreen(At(list, {2, -2}) + inset).Near(kWater));
    EXPECT_TRUE(image.AtScreen(At(list, {4, -3})).Near(kRed));
    Keep(image, "outlines");
}

TEST(RasterizerTest, TranslucentFillsBlendOverWhatLiesBelow) {
    DrawList list = List();
    Color half = kRed;
    half.a = 0.5f;
    list.Add(Square(DrawSpace::World, {0, 0}, 4, half));
    Rasterizer r;
    Rgba8 p = r.Draw(list).AtScreen(At(list, {0, 0}));
    Color mix{(kRed.r + kWater.r) / 2, (kRed.g + kWater.g) / 2, (kRed.b + kWater.b) / 2, 1};
    EXPECT_TRUE(p.Near(mix)) << p;
}

TEST(RasterizerTest, SlantedEdgesAreAntiAliased) {
    DrawList list = List({200, 200}, kBlack);
    DrawItem tri = Shape(DrawShape::Polygon, DrawSpace::Screen, {}, {}, kWhite);
    tri.points = {{10, 10}, {190, 40}, {100, 190}};
    list.Add(tri);
    Rasterizer r;
    const Image& image = r.Draw(list);
    int between = 0;
    for (int x = 0; x < 200; ++x) {
        // Row 100 from the top is y 99, which crosses the left edge near x 54 and the right one
        // near x 155. White on black makes a partly covered pixel grey, and the limits 10 and 245
        // leave out those that are all but pure.
        Rgba8 p = image.At(x, 100);
        if (p.r > 10 && p.r < 245) ++between;
    }
    EXPECT_GE(between, 2);  // the left and the right edge each blend at least one pixel
}

TEST(RasterizerTest, ItemsThatCannotBeDrawnAreSkippedCountedAndTheRestDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        DrawItem bad;
    };
    DrawItem twoPoints = Shape(DrawShape::Polygon, DrawSpace::World, {}, {}, kRed);
    twoPoints.points = {{0, 0}, {1, 1}};
    DrawItem onePoint = Shape(DrawShape::Polyline, DrawSpace::World, {}, {}, kRed);
    onePoint.points = {{0, 0}};
    onePoint.stroke = kRed;
    onePoint.lineWidth = 1;
    DrawItem farPoint = Square(DrawSpace::World, {0, 0}, 2, kRed);
    farPoint.points[2] = {inf, 0};
    DrawItem noText = Label("Level 3", {100, 100}, {100, 40}, 0);
    DrawItem nanText = Label("Level 3", {nan, 100}, {100, 40}, 20);
    DrawItem hugeText = Label("Level 3", {100, 100}, {100, 40}, 1e6f);
    const Case cases[] = {
        {"a polygon of two points", twoPoints},
        {"a line strip of one point", onePoint},
        {"an ellipse at no number",
         Shape(DrawShape::Ellipse, DrawSpace::World, {nan, 0}, {1, 1}, kRed)},
        {"a rectangle of no size",
         Shape(DrawShape::RoundRect, DrawSpace::Screen, {50, 50}, {0, 10}, kRed)},
        {"a point at infinity", farPoint},
        {"text of size zero", noText},
        {"text at no number", nanText},
        {"text a million pixels high", hugeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = List();
        // The bad item is added first, so the green square also proves that drawing goes on after
        // a skip.
        list.Add(c.bad);
        list.Add(Square(DrawSpace::Screen, {350, 250}, 20, kGreen));
        Rasterizer r;
        const Image& image = r.Draw(list);
        EXPECT_EQ(r.Stats().skippedItems, 1);
        EXPECT_EQ(r.Stats().items, 1);
        EXPECT_TRUE(image.AtScreen({350, 250}).Near(kGreen));
        EXPECT_TRUE(image.AtScreen(At(list, {0, 0})).Near(kWater));
    }
}

TEST(RasterizerTest, AViewThatFlattensThePlaneSkipsWorldItemsButNotScreenItems) {
    DrawList list = List();
    // With one axis of length 0 all world points fall on a single line, so the mapping has no area
    // and no inverse. Screen items do not go through the view and are drawn as usual. (200, 150),
    // probed last, is where the world square would have been centred.
    list.view.axisZ = {0, 0};
    list.Add(Square(DrawSpace::World, {0, 0}, 2, kRed));
    list.Add(Square(DrawSpace::Screen, {50, 50}, 20, kGreen));
    Rasterizer r;
    const Image& image = r.Draw(list);
    EXPECT_EQ(r.Stats().skippedItems, 1);
    EXPECT_TRUE(image.AtScreen({50, 50}).Near(kGreen));
    EXPECT_TRUE(image.AtScreen({200, 150}).Near(kWater));
}

TEST(RasterizerTest, AScreenSizeOutsideWhatAPictureCanHoldIsRefusedNamingIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector2 size;
        const char* named;
    };
    // Zero, negative, too large and not a number. Cairo's image surfaces hold at most 32767 pixels
    // a side, so 40000 does not fit. The message has to give the size as width x height; for the
    // last case finding nan in it is enough.
    const Case cases[] = {
        {{0, 100}, "0x100"}, {{100, -5}, "100x-5"}, {{40000, 10}, "40000x10"}, {{nan, 10}, "nan"}};
    for (const auto& c : cases) {
        Rasterizer r;
        DrawList list = List(c.size);
        try {
            r.Draw(list);
            ADD_FAILURE() << c.named << " was drawn";
        } catch (const engine::ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(RasterizerTest, ThePictureFollowsTheScreenSizeFromFrameToFrame) {
    Rasterizer r;
    DrawList list = List({200, 100});
    list.Add(Square(DrawSpace::Screen, {20, 20}, 10, kRed));
    EXPECT_EQ(r.Draw(list).Width(), 200);
    list.screenSize = {90, 300};
    // The second frame holds nothing but the clear colour, so any red would come from the first
    // one. Its size changes at the same time, narrower but taller, so the old picture fits neither
    // way.
    list.items.clear();
    const Image& image = r.Draw(list);
    EXPECT_EQ(image.Width(), 90);
    EXPECT_EQ(image.Height(), 300);
    // The old frame's square is gone: the picture is cleared each frame.
    EXPECT_TRUE(image.AtScreen({20, 20}).Near(kWater));
}

TEST(RasterizerTest, APngKeepsThePixelsAndAFailedWriteLeavesNothing) {
    // mkdtemp writes the chosen name over the six X characters, which is why it gets the string's
    // own buffer and why pattern afterwards names the real folder. Each run gets a folder of its
    // own.
    std::string pattern = (std::filesystem::temp_directory_path() / "harbour-render-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // 61 pixels wide: rows are copied eight pixels at a time, and the last five on their own.
    DrawList list = List({61, 48});
    list.Add(Square(DrawSpace::Screen, {16, 12}, 8, kRed));
    Color half = kYellow;
    half.a = 0.5f;
    // A clear background leaves the half-transparent squares with an alpha of their own, so the
    // conversion from premultiplied colour is put to use. Over an opaque one all pixels would have
    // alpha 255.
    list.clear = {0, 0, 0, 0};
    list.Add(Square(DrawSpace::Screen, {48, 36}, 8, half));
    list.Add(Square(DrawSpace::Screen, {59, 20}, 4, half));  // across the last five
    Rasterizer r;
    const Image& image = r.Draw(list);
    auto file = dir / "frame.png";
    image.WritePng(file);
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    Image back = Image::ReadPng(file);
    ASSERT_EQ(back.Width(), 61);
    ASSERT_EQ(back.Height(), 48);
    EXPECT_EQ(back.ToRgba(), image.ToRgba());
    EXPECT_EQ(back.AtScreen({16, 12}), Rgba8::From(kRed));
    // Dividing by alpha in 8 bits can round by a step, so the translucent square is compared with
    // a tolerance and the opaque one exactly.
    EXPECT_TRUE(back.AtScreen({48, 36}).Near(half));
    EXPECT_EQ(back.AtScreen({2, 46}).a, 0);
    // The RGBA bytes are the pixels, row 0 first, translucent ones unpremultiplied.
    std::vector<std::uint8_t> rgba = image.ToRgba();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 61; ++x) {
            // Rows are packed, with 61 * 4 bytes each and no padding: x 16, y 35 starts at byte
            // (35 * 61 + 16) * 4 = 8604. The raw data below uses Stride, since its rows may be
            // padded.
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 61 + x) * 4];
            ASSERT_EQ((Rgba8{p[0], p[1], p[2], p[3]}), image.At(x, y)) << x << ", " << y;
        }
    // Without a copy: premultiplied words, the bytes B, G, R, A here.
    const std::uint8_t* raw = image.Data() + 35 * image.Stride() + 16 * 4;
    // Screen y 12 is row 48 - 1 - 12 = 35. An opaque colour is the same premultiplied or not, so
    // the word can be compared directly once its bytes are put in order.
    EXPECT_EQ((Rgba8{raw[2], raw[1], raw[0], raw[3]}), Rgba8::From(kRed));

    // Into a folder that is not there: the error names the file; nothing is left behind.
    auto missing = dir / "no-such-folder" / "frame.png";
    try {
        image.WritePng(missing);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
    // A file that is not a PNG is refused, naming it.
    auto notPng = dir / "notes.png";
    std::ofstream(notPng) << "not a picture";
    try {
        Image::ReadPng(notPng);
        ADD_FAILURE() << "read a text file as a picture";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(notPng.string()), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

namespace {

// The same item outlined by a plain Cairo stroke (round joins), over the same fill: the picture
// an outline must match.
Image StrokedByCairo(const DrawList& list, const DrawItem& item) {
    Image out(static_cast<int>(list.screenSize.x), static_cast<int>(list.screenSize.y));
    cairo_t* cr = cairo_create(out.Surface());
    cairo_set_source_rgba(cr, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    cairo_paint(cr);
    cairo_matrix_t m;
    // Turns y over, to height - y, so that points count from the bottom as screen items do: y 10
    // on a 300 high picture becomes 290. The list's view is not applied, so this works only for
    // items in screen space.
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, list.screenSize.y);
    cairo_set_matrix(cr, &m);
    // Called once for the fill and once more for the stroke, because cairo_fill uses up the
    // current path.
    auto path = [&] {
        if (item.shape == DrawShape::Polyline) {
            cairo_move_to(cr, item.points[0].x, item.points[0].y);
            for (auto& p : item.points) cairo_line_to(cr, p.x, p.y);
            return;
        }
        if (item.shape == DrawShape::Polygon) {
            cairo_move_to(cr, item.points[0].x, item.points[0].y);
            for (auto& p : item.points) cairo_line_to(cr, p.x, p.y);
            cairo_close_path(cr);
            return;
        }
        // The move, turn and scale are in force only while the path is built. Without the restore,
        // the stroke of an ellipse would be scaled too and its outline would be thicker along one
        // axis than the other.
        cairo_save(cr);
        cairo_translate(cr, item.center.x, item.center.y);
        cairo_rotate(cr, item.rotation * engine::kDeg2Rad);
        if (item.shape == DrawShape::Ellipse) {
            cairo_scale(cr, item.size.x / 2, item.size.y / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        } else {
            double w = item.size.x, h = item.size.y,
                   r = std::min<double>(item.radius, std::min(w, h) / 2);
            cairo_new_sub_path(cr);
            // Cairo joins each arc to the end of the one before with a straight line, so four
            // quarter circles give the sides as well. With a radius of 0 they shrink to the corner
            // points.
            cairo_arc(cr, w / 2 - r, -h / 2 + r, r, -M_PI / 2, 0);
            cairo_arc(cr, w / 2 - r, h / 2 - r, r, 0, M_PI / 2);
            cairo_arc(cr, -w / 2 + r, h / 2 - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, -w / 2 + r, -h / 2 + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        }
        cairo_restore(cr);
    };
    if (item.shape != DrawShape::Polyline) {
        path();
        cairo_set_source_rgba(cr, item.fill.r, item.fill.g, item.fill.b, item.fill.a);
        cairo_fill(cr);
    }
    path();
    cairo_set_source_rgba(cr, item.stroke.r, item.stroke.g, item.stroke.b, item.stroke.a);
    cairo_set_line_width(cr, item.lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return out;
}

// Pixels of two pictures that differ by more than a shade, and the mean difference per channel.
std::pair<int, double> Difference(const Image& x, const Image& y) {
    // Both pictures must have the same size, since one index runs over both. The count goes up for
    // each channel byte, so one pixel can add as much as four; the caller asks for 0, where that
    // makes no difference.
    std::vector<std::uint8_t> a = x.ToRgba(), b = y.ToRgba();
    int off = 0;
    long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        if (d > 64) ++off;
    }
    return {off, double(sum) / a.size()};
}

// Draws `item` alone and expects what Cairo's own round-joined stroke of it draws: anti-aliased
// edges may differ by a shade, no pixel is another colour. The picture is kept under `keep`
// when that is not empty.
void ExpectLikeCairosStroke(const DrawItem& item, const std::string& keep) {
    DrawList list = List();
    list.Add(item);
    Rasterizer r;
    const Image& ours = r.Draw(list);
    auto [off, mean] = Difference(ours, StrokedByCairo(list, item));
    // The first check catches a wrong shape in a few pixels, the second a slight shift over many.
    // On a 400 by 300 picture the mean covers 480000 bytes, so the differences may add up to just
    // under 240000.
    EXPECT_EQ(off, 0);
    EXPECT_LT(mean, 0.5);
    if (!keep.empty()) Keep(ours, keep);
}

}  // namespace

TEST(RasterizerTest, OutlinesMatchARoundJoinedStrokeOfTheSameEdge) {
    auto polygon = [](std::vector<Vector2> points) {
        DrawItem item = Shape(DrawShape::Polygon, DrawSpace::Screen, {}, {}, kRed);
        item.points = std::move(points);
        return item;
    };
    auto shape = [](DrawShape s, Vector2 size, float radius = 0, float rotation = 0) {
        DrawItem item = Shape(s, DrawSpace::Screen, {200, 150}, size, kRed);
        item.radius = radius;
        item.rotation = rotation;
        return item;
    };
    struct Case {
        const char* name;
        DrawItem item;
        float width;
    };
    const std::vector<Vector2> hull = {{150, 60}, {250, 60}, {250, 200}, {200, 260}, {150, 200}};
    std::vector<Vector2> clockwise(hull.rbegin(), hull.rend());
    // Three of these strain an outline. A corner radius of 6 under a half width of 10 leaves no
    // inner arc. The flat ellipse bends at its ends with a radius of 20 * 20 / 150 = 2.7, less
    // than the half width of 3. At the spike a mitred join would run about 160 pixels past the
    // tip, where a round one stops after 8.
    const Case cases[] = {
        {"rounded rectangle", shape(DrawShape::RoundRect, {220, 140}, 30, 20), 12},
        {"sharp rectangle", shape(DrawShape::RoundRect, {220, 140}, 0, -35), 16},
        {"corner rounder than the outline", shape(DrawShape::RoundRect, {220, 140}, 6), 20},
        {"circle", shape(DrawShape::Ellipse, {160, 160}), 14},
        {"ellipse", shape(DrawShape::Ellipse, {240, 120}, 0, 30), 8},
        {"flat ellipse", shape(DrawShape::Ellipse, {300, 40}), 6},
        {"thick outline on an ellipse", shape(DrawShape::Ellipse, {200, 100}), 40},
        {"convex hull", polygon(hull), 10},
        {"convex hull, clockwise", polygon(clockwise), 10},
        {"a concave outline", polygon({{100, 50}, {300, 50}, {300, 250}, {200, 120}, {100, 250}}),
         12},
        {"a thin spike", polygon({{100, 140}, {300, 150}, {100, 160}}), 16},
    };
    for (const auto& c : cases) {
        // Translucent outlines reveal overlaps: a spot painted twice at alpha 0.8 would come to 1
        // - 0.2 * 0.2 = 0.96. A translucent or empty fill shows whether the inner half of the
        // outline is laid over it as a plain stroke would be.
        for (auto [fillAlpha, strokeAlpha] :
             {std::pair{1.0f, 1.0f}, {1.0f, 0.8f}, {0.5f, 1.0f}, {0.5f, 0.8f}, {0.0f, 1.0f}}) {
            SCOPED_TRACE(std::string(c.name) + ", fill alpha " + std::to_string(fillAlpha) +
                         ", outline alpha " + std::to_string(strokeAlpha));
            DrawItem item = c.item;
            item.fill.a = fillAlpha;
            item.stroke = {0.1f, 0.9f, 0.2f, strokeAlpha};
            item.lineWidth = c.width;
            const bool opaque = fillAlpha == 1.0f && strokeAlpha == 1.0f;
            ExpectLikeCairosStroke(item, opaque ? std::string("outline ") + c.name : "");
        }
    }
}

// Course lines turn and end round, however they bend, cross or double back.
TEST(RasterizerTest, LineStripsMatchARoundCappedRoundJoinedStroke) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float width;
    };
    // Several strips cover the same pixels more than once: one retraces its own line, one crosses
    // itself, and the one passing close by has runs 8 pixels apart at a width of 12. These have to
    // come out in one even colour, as a single stroke does.
    const Case cases[] = {
        {"one segment", {{50, 50}, {350, 250}}, 10},
        {"a course", {{40, 40}, {40, 120}, {120, 180}, {120, 260}, {300, 280}, {360, 280}}, 8},
        {"turns both ways", {{30, 150}, {100, 60}, {170, 150}, {240, 60}, {310, 150}}, 14},
        {"nearly straight", {{30, 150}, {150, 151}, {270, 150}, {370, 152}}, 12},
        {"a sharp turn on short segments", {{100, 100}, {300, 110}, {110, 120}}, 30},
        {"back on itself", {{100, 150}, {300, 150}, {150, 150}}, 10},
        {"crossing itself", {{50, 50}, {350, 250}, {350, 50}, {50, 250}}, 10},
        {"passing close by itself", {{50, 100}, {350, 100}, {350, 108}, {50, 116}}, 12},
        {"thick and short", {{190, 150}, {210, 150}}, 60},
    };
    for (const auto& c : cases) {
        // Painted twice at 0.6 a spot would reach 1 - 0.4 * 0.4 = 0.84, so overlaps show here and
        // not in the opaque pass.
        for (float alpha : {1.0f, 0.6f}) {
            SCOPED_TRACE(std::string(c.name) + ", alpha " + std::to_string(alpha));
            DrawItem item = Shape(DrawShape::Polyline, DrawSpace::Screen, {}, {}, {0, 0, 0, 0});
            item.points = c.points;
            item.stroke = {0.95f, 0.9f, 0.3f, alpha};
            item.lineWidth = c.width;
            ExpectLikeCairosStroke(item, alpha < 1 ? std::string("strip ") + c.name : "");
        }
    }
}

TEST(RasterizerTest, AnOutlineWiderThanItsShapeCoversItWhole) {
    // Every point of the shape lies within half the outline's width of its edge. (Cairo's own
    // stroker leaves a sliver of the fill showing in the middle of such a shape.)
    DrawList list = List();
    DrawItem item = Shape(DrawShape::RoundRect, DrawSpace::Screen, {200, 150}, {30, 20}, kRed);
    item.radius = 4;
    item.stroke = kGreen;
    // Half of 40 is 20, while the middle of the shape is just 10 from its top and bottom edges, so
    // the two sides of the outline meet and overlap there.
    item.lineWidth = 40;
    list.Add(item);
    Rasterizer r;
    const Image& image = r.Draw(list);
    for (Vector2 p : {Vector2{200, 150}, Vector2{214, 150}, Vector2{200, 168}, Vector2{228, 168}})
        EXPECT_TRUE(image.AtScreen(p).Near(kGreen)) << p << " " << image.AtScreen(p);
    // The top edge is at y 160 and the outline reaches 20 past it, to 180; this point is 2 beyond.
    EXPECT_TRUE(image.AtScreen({200, 182}).Near(kWater));
}

// A frame that begins with the items of an earlier one starts from the kept picture of them. A
// run of frames through one rasteriser must give, pixel for pixel and count for count, what a
// fresh rasteriser draws of each frame alone: when nothing changed, when only the top items
// moved, when an item under the kept ones changed, when a frame has fewer items, and when the
// screen size, the view or the clear colour changed.
TEST(RasterizerTest, FramesThatReuseTheLastFramesLeadDrawWhatAFullDrawDraws) {
    DrawList base = List({160, 120});
    base.Add(Shape(DrawShape::RoundRect, DrawSpace::World, {0, 0}, {3, 2}, kGreen)).layer = -1;
    DrawItem wall = Square(DrawSpace::World, {-1, 0.5f}, 0.8f, {0.2f, 0.3f, 0.9f, 1});
    wall.stroke = {0.1f, 0.1f, 0.1f, 1};
    wall.lineWidth = 0.1f;
    base.Add(wall);
    // This strip is translucent, so its pixels depend on what is below: painting it a second time
    // over a kept picture would change them.
    DrawItem course = MakeShape({"strip", DrawShape::Polyline, DrawSpace::World}, {0.5f, -0.5f},
                                {2, 0.15f}, {1, 1, 1, 0.6f});
    base.Add(course);
    DrawItem boat = Shape(DrawShape::Ellipse, DrawSpace::World, {0.3f, 0.2f}, {0.6f, 1}, kRed);
    boat.layer = 2;
    base.Add(boat);
    DrawItem label;
    label.shape = DrawShape::Text;
    label.space = DrawSpace::Screen;
    label.text = "Level 3";
    label.fontSize = 14;
    label.center = {80, 110};
    label.size = {120, 18};
    label.layer = 5;
    base.Add(label);

    // The list comes in by value, so base stays as it was. Layer 2 holds the boat alone; the label
    // above it on layer 5 has to be drawn again over the boat's new place.
    auto moved = [](DrawList list, float dx) {
        for (DrawItem& item : list.items)
            if (item.layer == 2) item.center.x += dx;
        return list;
    };
    DrawList underChanged = base;
    // Index 1 is the wall, near the bottom of the stack, so a kept picture that includes it must
    // be given up although the items above are unchanged.
    underChanged.items[1].fill = kRed;
    DrawList fewer = base;
    fewer.items.resize(2);
    DrawList resized = base;
    resized.screenSize = {120, 160};
    DrawList turned = base;
    turned.view.axisX = turned.view.axisX * 1.25f;
    DrawList cleared = base;
    cleared.clear = {0.2f, 0.2f, 0.2f, 1};

    // The order matters: running meets each frame with whatever it kept from the ones before. The
    // returns to base come after different changes, so a stale picture would show in the next
    // comparison.
    const std::vector<std::pair<const char*, DrawList>> frames = {
        {"first", base},
        {"the same again", base},
        {"and again", base},
        {"the boat moved", moved(base, 0.2f)},
        {"moved on", moved(base, 0.4f)},
        {"back where it was", base},
        {"an item under the kept ones changed", underChanged},
        {"as before that", base},
        {"fewer items", fewer},
        {"all of them again", base},
        {"another screen size", resized},
        {"another view", turned},
        {"another clear colour", cleared},
        {"the first once more", base},
    };
    Rasterizer running;
    for (const auto& [name, list] : frames) {
        SCOPED_TRACE(name);
        const Image& got = running.Draw(list);
        const render::FrameStats stats = running.Stats();
        Rasterizer fresh;
        const Image& want = fresh.Draw(list);
        ASSERT_EQ(got.Width(), want.Width());
        ASSERT_EQ(got.Height(), want.Height());
        EXPECT_EQ(got.ToRgba(), want.ToRgba());
        // Items taken from the kept picture count as drawn, with their text runs and glyphs, so
        // the figures do not reveal whether a frame was reused.
        EXPECT_EQ(stats.items, fresh.Stats().items);
        EXPECT_EQ(stats.textRuns, fresh.Stats().textRuns);
        EXPECT_EQ(stats.glyphs, fresh.Stats().glyphs);
        EXPECT_EQ(stats.skippedItems, fresh.Stats().skippedItems);
        EXPECT_EQ(stats.overflowingTexts, fresh.Stats().overflowingTexts);
    }
}

namespace {

// Whether every pixel outside the boxes is as it was.
::testing::AssertionResult SameOutside(const std::vector<std::uint8_t>& before, const Image& after,
                                       const std::vector<render::PixelBox>& boxes) {
    const std::vector<std::uint8_t> now = after.ToRgba();
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            bool inside = false;
            for (const auto& b : boxes)
                inside =
                    inside || (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height);
            const std::size_t at = (static_cast<std::size_t>(y) * after.Width() + x) * 4;
            if (!inside && std::memcmp(&before[at], &now[at], 4) != 0)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") changed outside the damage";
        }
    return ::testing::AssertionSuccess();
}

// Two pictures alike pixel for pixel; else where they first differ and how many pixels do.
::testing::AssertionResult SamePixels(const Image& x, const Image& y) {
    if (x.Width() != y.Width() || x.Height() != y.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    const std::vector<std::uint8_t> a = x.ToRgba(), b = y.ToRgba();
    int differing = 0, first = -1;
    for (std::size_t i = 0; i < a.size(); i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0 && differing++ == 0) first = static_cast<int>(i / 4);
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % x.Width() << ", "
           << first / x.Width() << "): " << x.At(first % x.Width(), first / x.Width()) << " and "
           << y.At(first % x.Width(), first / x.Width());
}

// Two pictures alike but for a shade at the odd pixel: a shape cut by the edge of a repainted
// box is drawn by Cairo as it is drawn whole but for rows that a sloped edge outside the box
// made Cairo sample finely, where the box's straight edge lets it take the whole row at once;
// where a shape's own sub-paths overlap (a course's joints), that can differ by a few steps.
::testing::AssertionResult AlikeToTheEye(const Image& x, const Image& y) {
    if (x.Width() != y.Width() || x.Height() != y.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    const std::vector<std::uint8_t> a = x.ToRgba(), b = y.ToRgba();
    int differing = 0, most = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
        most = std::max(most, d);
        differing += d > 0;
    }
    if (most <= 8 && differing <= x.Width() * x.Height() / 1000)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, by as much as " << most
                                         << "; " << SamePixels(x, y).message();
}

long long AreaOf(const std::vector<render::PixelBox>& boxes) {
    long long area = 0;
    for (const auto& b : boxes) area += static_cast<long long>(b.width) * b.height;
    return area;
}

}  // namespace

// Each kind of item moved, turned, recoloured, taken away and put back over a background of
// other items: every frame is what a fresh rasteriser draws of it, pixel for pixel, and nothing
// changes outside the parts the rasteriser says it repainted. An item's reach (its outline, the
// round ends of a strip, the ink of its text, emoji included) must all be repainted where it was.
TEST(RasterizerTest, AChangedItemIsRepaintedWhereItWasAndWhereItIsAndNowhereElse) {
    auto polygon = [](std::vector<Vector2> points, Color fill, Color stroke, float width) {
        DrawItem item = Shape(DrawShape::Polygon, DrawSpace::World, {}, {}, fill);
        item.points = std::move(points);
        item.stroke = stroke;
        item.lineWidth = width;
        return item;
    };
    auto strip = [](Color stroke, float width) {
        DrawItem item = Shape(DrawShape::Polyline, DrawSpace::World, {}, {}, {0, 0, 0, 0});
        item.points = {{-6, -4}, {-6, 0}, {-3, 2}, {2, 2}, {5, 5}};
        item.stroke = stroke;
        item.lineWidth = width;
        return item;
    };
    auto text = [](std::string s, DrawSpace space, Vector2 center, Vector2 box, float size,
                   float rotation) {
        DrawItem item = Label(std::move(s), center, box, size, kYellow);
        item.space = space;
        item.rotation = rotation;
        return item;
    };
    Color seeThrough = kWhite;
    seeThrough.a = 0.6f;
    DrawItem roundRect = Shape(DrawShape::RoundRect, DrawSpace::World, {1, 1}, {4, 2}, kRed);
    roundRect.radius = 0.6f;
    roundRect.rotation = 30;
    roundRect.stroke = kBlack;
    roundRect.lineWidth = 0.3f;
    DrawItem ellipse = Shape(DrawShape::Ellipse, DrawSpace::World, {-2, 1}, {3, 2}, kGreen);
    ellipse.stroke = seeThrough;
    ellipse.lineWidth = 1.2f;
    struct Case {
        const char* name;
        DrawItem item;
    };
    const Case cases[] = {
        {"hull with an outline",
         polygon({{-1, -2}, {1, -2}, {1, 1}, {0, 2}, {-1, 1}}, kRed, kBlack, 0.2f)},
        {"concave outline, see-through",
         polygon({{-3, -2}, {3, -2}, {3, 2}, {0, 0}, {-3, 2}}, kGreen, seeThrough, 0.4f)},
        {"turned rounded rectangle", roundRect},
        {"ellipse with a thick see-through outline", ellipse},
        {"see-through course", strip(seeThrough, 0.5f)},
        {"opaque course", strip(kYellow, 0.3f)},
        {"screen text", text("Level 3", DrawSpace::Screen, {200, 150}, {160, 40}, 32, 0)},
        {"turned world text", text("Restart", DrawSpace::World, {0, 0}, {6, 2}, 1.2f, 35)},
        {"emoji", text("\U0001F600\U0001F389", DrawSpace::Screen, {120, 100}, {80, 40}, 36, 0)},
        {"text wider than its box",
         text("a label much longer than its box", DrawSpace::Screen, {200, 150}, {0, 20}, 24, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList base = List();
        base.Add(Shape(DrawShape::RoundRect, DrawSpace::World, {0, 0}, {16, 12}, kWater)).layer =
            -5;
        base.Add(Square(DrawSpace::World, {3, -2}, 3, {0.3f, 0.3f, 0.8f, 1}));
        base.Add(strip(seeThrough, 0.2f)).layer = -1;
        base.Add(c.item).layer = 1;
        base.Add(Label("1250", {350, 280}, {80, 30}, 20)).layer = 2;

        auto changed = [&](auto edit) {
            DrawList list = base;
            edit(list.items[3]);
            return list;
        };
        auto moveBy = [](Vector2 by) {
            return [by](DrawItem& item) {
                item.center = item.center + by;
                for (Vector2& p : item.points) p = p + by;
            };
        };
        const bool world = c.item.space == DrawSpace::World;
        DrawList removed = base;
        removed.items.erase(removed.items.begin() + 3);
        const std::vector<std::pair<const char*, DrawList>> frames = {
            {"first", base},
            {"moved a little", changed(moveBy(world ? Vector2{0.3f, 0.1f} : Vector2{6, 2}))},
            {"moved far", changed(moveBy(world ? Vector2{-4, 3} : Vector2{-80, 60}))},
            {"turned", changed([](DrawItem& item) { item.rotation += 20; })},
            {"another colour", changed([](DrawItem& item) {
                 item.fill.g = 0.5f;
                 item.stroke.b = 0.5f;
             })},
            {"taken away", removed},
            {"put back", base},
        };
        Rasterizer running;
        for (const auto& [name, list] : frames) {
            SCOPED_TRACE(name);
            const std::vector<std::uint8_t> before =
                running.Frame().Empty() ? std::vector<std::uint8_t>{} : running.Frame().ToRgba();
            const Image& got = running.Draw(list);
            Rasterizer fresh;
            ASSERT_TRUE(AlikeToTheEye(got, fresh.Draw(list)));
            EXPECT_EQ(running.Stats(), fresh.Stats());
            if (!before.empty()) {
                EXPECT_TRUE(SameOutside(before, got, running.Damage()));
            }
        }
    }
}

TEST(RasterizerTest, AFrameAsTheLastRepaintsNothingAndOneMovedItemLittle) {
    DrawList list = List({400, 300});
    list.Add(Shape(DrawShape::RoundRect, DrawSpace::World, {0, 0}, {20, 15}, kWater));
    for (int i = 0; i < 12; ++i)
        list.Add(Square(DrawSpace::World, {-8.0f + 1.5f * i, (i % 3) * 3.0f - 3}, 1, kRed)).layer =
            1;
    list.Add(Label("Level 3", {200, 280}, {160, 30}, 20)).layer = 2;
    Rasterizer r;
    r.Draw(list);
    ASSERT_EQ(r.Damage().size(), 1u);  // the first frame: all of it
    EXPECT_EQ(r.Damage()[0], (render::PixelBox{0, 0, 400, 300}));
    r.Draw(list);
    EXPECT_TRUE(r.Damage().empty());
    for (Vector2& p : list.items[5].points) p.x += 0.25f;  // one square, five pixels
    r.Draw(list);
    ASSERT_FALSE(r.Damage().empty());
    EXPECT_LT(AreaOf(r.Damage()), 400 * 300 / 50) << "a 20-pixel square moved";
    // Boxes are disjoint, so a front-end may copy each once.
    for (std::size_t i = 0; i < r.Damage().size(); ++i)
        for (std::size_t j = i + 1; j < r.Damage().size(); ++j)
            EXPECT_FALSE(r.Damage()[i].Overlaps(r.Damage()[j]));
}

// The clear is left out when the first item's fill covers the whole picture opaquely; whether it
// does or not, the picture is the one drawn over a clear. Each list is drawn after a frame of
// another picture, whose pixels would show wherever the clear was wrongly left out.
TEST(RasterizerTest, ThePictureIsClearedUnlessTheFirstItemHidesAllOfIt) {
    const Vector2 size{200, 120};
    auto screenQuad = [](std::vector<Vector2> points, Color fill) {
        DrawItem item = Shape(DrawShape::Polygon, DrawSpace::Screen, {}, {}, fill);
        item.points = std::move(points);
        return item;
    };
    DrawItem rounded = Shape(DrawShape::RoundRect, DrawSpace::Screen, {100, 60}, size, kGreen);
    rounded.radius = 20;
    DrawItem turned = Shape(DrawShape::RoundRect, DrawSpace::Screen, {100, 60}, {300, 300}, kGreen);
    turned.rotation = 45;
    DrawItem turnedShort = turned;
    turnedShort.size = {200, 200};  // its corners reach past the picture, its sides do not
    DrawItem world = Shape(DrawShape::RoundRect, DrawSpace::World, {0, 0}, {10.5f, 6.5f}, kGreen);
    world.radius = 0.1f;
    Color half = kGreen;
    half.a = 0.5f;
    struct Case {
        const char* name;
        DrawItem first;
    };
    const Case cases[] = {
        {"the picture's rectangle", screenQuad({{0, 0}, {200, 0}, {200, 120}, {0, 120}}, kGreen)},
        {"listed clockwise", screenQuad({{0, 120}, {200, 120}, {200, 0}, {0, 0}}, kGreen)},
        {"a world rectangle beyond every edge", world},
        {"a square turned 45 degrees over it", turned},
        {"a turned square that leaves the corners", turnedShort},
        {"a row short at the top", screenQuad({{0, 0}, {200, 0}, {200, 119}, {0, 119}}, kGreen)},
        {"half a pixel short at the side",
         screenQuad({{0, 0}, {199.5f, 0}, {199.5f, 120}, {0, 120}}, kGreen)},
        {"rounded corners", rounded},
        {"see-through", screenQuad({{0, 0}, {200, 0}, {200, 120}, {0, 120}}, half)},
        {"a notch at a corner",
         screenQuad({{0, 0}, {200, 0}, {200, 110}, {190, 120}, {0, 120}}, kGreen)},
        {"concave, a notch in the middle of an edge",
         screenQuad({{-10, -10}, {210, -10}, {210, 130}, {100, 100}, {-10, 130}}, kGreen)},
        {"an ellipse around it",
         Shape(DrawShape::Ellipse, DrawSpace::Screen, {100, 60}, {400, 300}, kGreen)},
        {"a text", Label("Level 3", {100, 60}, {200, 120}, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList before = List(size, kRed);
        before.clear = kRed;
        before.Add(Label("earlier", {100, 60}, {200, 120}, 40));
        DrawList list = List(size, kYellow);
        list.Add(c.first);
        list.Add(Square(DrawSpace::Screen, {40, 40}, 20, kBlack)).layer = 1;
        // The same list with an invisible item first: a picture over a clear.
        DrawList cleared = list;
        cleared.items.insert(cleared.items.begin(),
                             Square(DrawSpace::Screen, {1, 1}, 1, {0, 0, 0, 0}));
        cleared.items[0].layer = -100;
        Rasterizer running;
        running.Draw(before);
        const Image& got = running.Draw(list);
        Rasterizer reference;
        EXPECT_TRUE(SamePixels(got, reference.Draw(cleared)));
    }
}
