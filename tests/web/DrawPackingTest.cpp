// The packed frame the page draws from (app/web/DrawPacking.h is the contract with page.js):
// the header, items in drawing order with their points, texts sent once and named by id after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/web/DrawPacking.h"

namespace {

using engine::DrawItem;
using engine::DrawShape;
using harbour::DrawPacker;

// One packed frame, copied out of the packer so that it stays valid when the packer packs again. A
// word's bits are read back as a float through memcpy, and at() throws on an index past the end.
struct Packed {
    std::vector<std::uint32_t> words;
    float F(std::size_t at) const {
        float f;
        std::memcpy(&f, &words.at(at), sizeof f);
        return f;
    }
    // The texts this frame sends, by id, and where its items begin.
    std::vector<std::pair<int, std::string>> texts;
    std::size_t items = 0;
};

// Walks the text records that follow the header. Each is an id, a length in bytes, then the bytes
// padded to whole words; header word 14 says how many there are. Where the walk stops, the items
// begin.
Packed Pack(DrawPacker& packer, const engine::DrawList& list) {
    auto span = packer.Pack(list);
    Packed p{{span.begin(), span.end()}, {}, 0};
    std::size_t at = DrawPacker::kHeaderWords;
    for (int n = static_cast<int>(p.F(14)); n > 0; --n) {
        const int id = static_cast<int>(p.F(at));
        const auto length = static_cast<std::size_t>(p.F(at + 1));
        std::string text(length, '\0');
        std::memcpy(text.data(), p.words.data() + at + 2, length);
        p.texts.emplace_back(id, text);
        // The length rounds up to whole words: "Level 1" has 7 bytes, (7 + 3) / 4 = 2, so its
        // record takes 4 words, while an empty text takes just the 2 of id and length.
        at += 2 + (length + 3) / 4;
    }
    p.items = at;
    return p;
}

// The y is twice the x, so a test can tell an item by its x and notice swapped coordinates.
DrawItem Shape(DrawShape shape, int layer, int order, float x) {
    DrawItem item;
    item.shape = shape;
    item.layer = layer;
    item.order = order;
    item.center = {x, 2 * x};
    return item;
}

TEST(DrawPacking, TheHeaderHoldsTheFrameAndItemsComeInDrawingOrder) {
    engine::DrawList list;
    list.screenSize = {1170, 2532};
    list.clear = {0.1f, 0.2f, 0.3f, 1};
    // The two axes differ in which component is zero: packed from word 8 on, 105.5 lands in words
    // 11 and 12.
    list.view = {{585, 1266}, {0, 105.5f}, {105.5f, 0}};
    list.Add(Shape(DrawShape::Ellipse, 2, 0, 1));
    list.Add(Shape(DrawShape::RoundRect, 1, 5, 2));
    list.Add(Shape(DrawShape::Polygon, 1, 5, 3));  // same key as the one before: stays after it
    list.Add(Shape(DrawShape::Polygon, 1, -1, 4));
    list.items[2].points = {{0, 0}, {1, 0}, {1, 1}};
    list.items[3].points = {{5, 6}, {7, 8}, {9, 10}, {11, 12}};
    DrawPacker packer;
    const Packed p = Pack(packer, list);
    EXPECT_EQ(p.F(0), DrawPacker::kVersion);
    EXPECT_EQ(p.F(1), 4);
    EXPECT_EQ(p.F(2), 1170);
    EXPECT_EQ(p.F(3), 2532);
    EXPECT_FLOAT_EQ(p.F(5), 0.2f);
    EXPECT_EQ(p.F(8), 585);
    EXPECT_FLOAT_EQ(p.F(11), 105.5f);
    EXPECT_FLOAT_EQ(p.F(12), 105.5f);
    EXPECT_EQ(p.F(14), 0);  // no texts
    // Sorted by layer, then order: (1, -1) is x 4, the two (1, 5) are x 2 and 3 as added, and (2,
    // 0) is x 1.
    const float expectedX[] = {4, 2, 3, 1};
    const float expectedPoints[] = {4, 0, 3, 0};
    // Points lie after the last item, two words each. An item's word 18 is an index from the start
    // of the frame, so the polygon with 4 points moves the next one's start on by 8.
    std::size_t pointsBegin = p.items + 4 * DrawPacker::kItemWords;
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = p.items + static_cast<std::size_t>(i) * DrawPacker::kItemWords;
        SCOPED_TRACE(i);
        EXPECT_EQ(p.F(at + 11), expectedX[i]);
        EXPECT_EQ(p.F(at + 12), 2 * expectedX[i]);
        EXPECT_EQ(p.F(at + 17), expectedPoints[i]);
        if (expectedPoints[i] > 0) {
            EXPECT_EQ(p.F(at + 18), pointsBegin);
            pointsBegin += static_cast<std::size_t>(expectedPoints[i]) * 2;
        }
    }
    // The first item's points are the fourth list item's, as added.
    const std::size_t first = p.items + 4 * DrawPacker::kItemWords;
    EXPECT_EQ(p.F(first), 5);
    EXPECT_EQ(p.F(first + 7), 12);
    // 7 points make 14 words, and nothing follows them.
    EXPECT_EQ(p.words.size(), first + 2 * (4 + 3));
}

TEST(DrawPacking, TextsAreSentOnceAndNamedByTheirIdAfter) {
    engine::DrawList list;
    list.screenSize = {100, 100};
    auto text = [](const char* t, int order) {
        DrawItem item = Shape(DrawShape::Text, 0, order, 0);
        item.text = t;
        item.fontSize = 12;
        item.bold = true;
        item.align = engine::TextAlign::LowerRight;
        return item;
    };
    list.Add(text("Level 1", 0));
    list.Add(text("レベル", 1));
    list.Add(text("Level 1", 2));
    // An empty text is a text like the others: it gets an id and a record of its own.
    list.Add(text("", 3));
    DrawPacker packer;
    const Packed first = Pack(packer, list);
    ASSERT_EQ(first.texts.size(), 3u);  // each distinct text once
    EXPECT_EQ(first.texts[0].second, "Level 1");
    // The length counts UTF-8 bytes, not characters: these three characters are 9 bytes, which
    // fill 3 words.
    EXPECT_EQ(first.texts[1].second, "レベル");
    EXPECT_EQ(first.texts[2].second, "");
    // The third item repeats the first one's text, so its word 19 must name the first text's id.
    const std::size_t third = first.items + 2 * DrawPacker::kItemWords;
    EXPECT_EQ(first.F(third + 19), first.texts[0].first);
    EXPECT_EQ(first.F(third + 20), 12);
    EXPECT_EQ(first.F(third + 21), static_cast<float>(engine::TextAlign::LowerRight));
    EXPECT_EQ(first.F(third + 22), 1);

    const Packed second = Pack(packer, list);  // the same frame again sends no text
    EXPECT_TRUE(second.texts.empty());
    EXPECT_EQ(second.F(15), 0);
    EXPECT_EQ(second.F(second.items + 19), first.texts[0].first);
    EXPECT_EQ(packer.KnownTexts(), 3u);
}

TEST(DrawPacking, APackerFullOfTextsForgetsThemAllAndSaysSo) {
    DrawPacker packer;
    engine::DrawList list;
    list.screenSize = {100, 100};
    // Fills the packer exactly to its limit, which must not yet count as a reset: word 15 stays 0.
    for (std::size_t i = 0; i < DrawPacker::kMaxTexts; ++i) {
        DrawItem item = Shape(DrawShape::Text, 0, 0, 0);
        item.text = "score " + std::to_string(i);
        list.Add(item);
    }
    EXPECT_EQ(Pack(packer, list).F(15), 0);
    // With one item left, the next frame needs a single text. It is one too many for the full
    // packer, so ids start again at 0 and word 15 is 1.
    list.items.resize(1);
    list.items[0].text = "a new one";
    const Packed p = Pack(packer, list);
    EXPECT_EQ(p.F(15), 1);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0], (std::pair<int, std::string>{0, "a new one"}));
    EXPECT_EQ(packer.KnownTexts(), 1u);
}

}  // namespace
