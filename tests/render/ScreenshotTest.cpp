// Pictures drawn a band of rows at a time and written as PNGs while they are drawn: the same
// pixels as a picture drawn whole, and files that read back as those pixels.
#include "render/Screenshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/Errors.h"
#include "render/PngWriter.h"

using namespace rendertest;
using render::Image;
using render::Rasterizer;

namespace {

// A level-like scene with every kind of item, many of them across the rows where bands meet.
DrawList Scene(Color clear = kWater) {
    // At 20 pixels per unit the origin is at pixel (150, 130). The green rectangle alone is 10
    // units or 200 rows high, so it crosses many band edges.
    DrawList list = List({300, 260}, clear);
    list.Add(Shape(DrawShape::RoundRect, DrawSpace::World, {0, 0}, {12, 10}, kGreen)).radius = 1;
    DrawItem hull = Shape(DrawShape::Polygon, DrawSpace::World, {}, {}, kRed);
    hull.points = {{-2, -3}, {0, -3}, {0, 2}, {-1, 3}, {-2, 2}};
    hull.stroke = kBlack;
    hull.lineWidth = 0.3f;
    list.Add(hull).layer = 2;
    // A transparent fill leaves just the stroke. The stroke is see-through as well, so a row
    // blended twice at a band edge would change its pixels.
    DrawItem course = Shape(DrawShape::Polyline, DrawSpace::World, {}, {}, {0, 0, 0, 0});
    course.points = {{-7, -6}, {-7, 1}, {-4, 3}, {5, 3}, {6, -5}, {3, -5}};
    course.stroke = {1, 1, 1, 0.6f};
    course.lineWidth = 0.4f;
    list.Add(course).layer = 1;
    DrawItem ring = Shape(DrawShape::Ellipse, DrawSpace::World, {3, -1}, {4, 3}, {1, 1, 0, 0.5f});
    ring.stroke = {0, 0, 1, 0.7f};
    ring.lineWidth = 0.5f;
    ring.rotation = 20;
    list.Add(ring).layer = 3;
    DrawItem turned = Label("Level 3", {150, 130}, {200, 60}, 40, kYellow);
    turned.rotation = 15;
    list.Add(turned).layer = 4;
    // The text mixes an emoji with digits, so a glyph beyond plain letters takes part in the
    // comparison.
    list.Add(Label("\U0001F600 1250", {80, 30}, {140, 40}, 28)).layer = 4;
    return list;
}

}  // namespace

TEST(ScreenshotTest, ABandAtATimeDrawsThePixelsOfTheWholePicture) {
    const DrawList list = Scene();
    Rasterizer whole;
    // The reference belongs to this rasteriser, which therefore draws nothing else while the bands
    // are compared with it.
    const Image& want = whole.Draw(list);
    // Of 260 rows, bands of 7 leave one row over (37 * 7 = 259), bands of 64 leave four and 259
    // leaves one. 260 fits exactly, and 1000 is more than the picture has.
    for (int rows : {1, 7, 64, 259, 260, 1000}) {
        SCOPED_TRACE(std::to_string(rows) + " rows a band");
        Rasterizer banded;
        std::vector<std::uint8_t> got(static_cast<std::size_t>(want.Width()) * want.Height() * 4);
        int next = 0;
        banded.DrawInBands(list, rows, [&](const Rasterizer::Band& band) {
            // Bands must come from the first row on, with no gap and no overlap; next is the row
            // where the coming one has to begin.
            EXPECT_EQ(band.firstRow, next);
            EXPECT_EQ(band.pictureHeight, want.Height());
            for (int y = 0; y < band.rows; ++y)
                band.pixels.CopyRowRgba(
                    y, &got[static_cast<std::size_t>(band.firstRow + y) * want.Width() * 4]);
            next += band.rows;
        });
        EXPECT_EQ(next, want.Height());
        EXPECT_EQ(got, want.ToRgba());
        // An item that crosses several bands must not be counted once for each of them.
        EXPECT_EQ(banded.Stats(), whole.Stats());
        // A later frame through the same rasteriser is drawn whole, as a first frame is.
        const Image& after = banded.Draw(list);
        EXPECT_EQ(after.ToRgba(), want.ToRgba());
    }
    Rasterizer r;
    EXPECT_THROW(r.DrawInBands(list, 0, [](const Rasterizer::Band&) {}), engine::ArgumentException);
}

TEST(ScreenshotTest, AScreenshotReadsBackAsThePictureAndAFailedOneLeavesNothing) {
    std::string pattern = (std::filesystem::temp_directory_path() / "harbour-shot-XXXXXX");
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // buffer, and dir is taken from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    struct Case {
        const char* name;
        Color clear;
        int bytesPerPixel;  // of the file: opaque pictures leave the alpha out
    };
    const Case cases[] = {{"opaque", kWater, 3}, {"see-through", {0.1f, 0.2f, 0.3f, 0.4f}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawList list = Scene(c.clear);
        Rasterizer whole;
        const Image& want = whole.Draw(list);
        Rasterizer r;
        const auto file = dir / (std::string(c.name) + ".png");
        const render::Screenshot shot = render::WriteScreenshot(r, list, file);
        EXPECT_EQ(shot.width, 300);
        EXPECT_EQ(shot.height, 260);
        EXPECT_EQ(shot.stats, whole.Stats());
        std::ifstream in(file, std::ios::binary);
        // A PNG starts with 8 bytes of signature, 8 of chunk length and type, then width and
        // height in 4 bytes each and the bit depth. That puts the colour type at index 25.
        unsigned char header[26] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        EXPECT_EQ(header[25], c.bytesPerPixel == 3 ? 2 : 6);  // the colour type: RGB or RGBA
        EXPECT_EQ(Image::ReadPng(file).ToRgba(), want.ToRgba());
    }
    const auto missing = dir / "no-such-folder" / "shot.png";
    Rasterizer r;
    try {
        render::WriteScreenshot(r, Scene(), missing);
        // Reached when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        // The message has to name the file that could not be written.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotTest, APngWriterTakesExactlyItsRowsOfItsWidth) {
    Image band(40, 10);
    render::PngWriter png(40, 25, true);
    png.WriteRows(band, 10);
    EXPECT_THROW(png.WriteRows(Image(41, 10), 5), engine::ArgumentException);
    // Fifteen rows are still missing from the picture, so it is the band's ten rows that set the
    // limit here.
    EXPECT_THROW(png.WriteRows(band, 11), engine::ArgumentException);  // more than the band has
    // Fits because the two refused calls used up no rows: 25 - 10 - 10 leaves five.
    png.WriteRows(band, 10);
    EXPECT_THROW(png.WriteRows(band, 6), engine::ArgumentException);  // more than are left
    EXPECT_THROW(png.Finish(), std::runtime_error);                   // five rows missing
    // The refused Finish() leaves the writer usable, so the missing rows can still follow.
    png.WriteRows(band, 5);
    // More than the 8 bytes of a PNG signature.
    EXPECT_GT(png.Finish().size(), 8u);
    EXPECT_THROW(render::PngWriter(0, 10, true), engine::ArgumentException);
}
