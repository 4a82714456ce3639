/*
 * Flattens a draw list into one buffer of words. Pack sorts indices instead of the items, settles
 * the text ids, then writes header, new texts, items and points in that order. The text table
 * outlives the frame and decides what is sent again, so a reader must take in each packed frame in
 * turn: a skipped one may hold a text that later frames name by id alone.
 */
#include "app/web/DrawPacking.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace harbour {

void DrawPacker::PutFloat(float v) {
    std::uint32_t word;
    std::memcpy(&word, &v, sizeof word);  // the toolchain's library has no std::bit_cast
    words_.push_back(word);
}

// A new id is the table's size before the insertion: 0, then 1, and so on. `fresh` points at the
// map's own key, which stays in place when the table grows. A text repeated within a frame is
// found the second time and sent once.
int DrawPacker::TextId(const std::string& text, std::vector<const std::string*>& fresh) {
    auto [it, added] = textIds_.try_emplace(text, static_cast<int>(textIds_.size()));
    if (added) fresh.push_back(&it->first);
    return it->second;
}

std::span<const std::uint32_t> DrawPacker::Pack(const engine::DrawList& list) {
    const auto& items = list.items;
    order_.resize(items.size());
    std::iota(order_.begin(), order_.end(), 0u);
    std::stable_sort(order_.begin(), order_.end(), [&items](std::uint32_t a, std::uint32_t b) {
        const engine::DrawItem &x = items[a], &y = items[b];
        return x.layer != y.layer ? x.layer < y.layer : x.order < y.order;
    });

    // Texts first: the ones this frame sends, before the items that name them.
    bool forget = false;
    // Repeated and known texts count too, so this is an upper bound: 4000 kept and 100 text items
    // exceed 4096 and clear the table. Clearing must come before any id of this frame is given
    // out.
    std::size_t textsInFrame = 0;
    for (const auto& item : items)
        if (item.shape == engine::DrawShape::Text) ++textsInFrame;
    if (textIds_.size() + textsInFrame > kMaxTexts) {
        textIds_.clear();
        forget = true;
    }
    std::vector<const std::string*> fresh;
    // Indexed by an item's place in the list, not by its drawing position.
    std::vector<int> ids(items.size(), -1);
    for (std::uint32_t i : order_)
        if (items[i].shape == engine::DrawShape::Text) ids[i] = TextId(items[i].text, fresh);

    words_.clear();
    PutFloat(static_cast<float>(kVersion));
    PutFloat(static_cast<float>(items.size()));
    PutFloat(list.screenSize.x);
    PutFloat(list.screenSize.y);
    for (float c : {list.clear.r, list.clear.g, list.clear.b, list.clear.a}) PutFloat(c);
    const engine::DrawView& v = list.view;
    for (float f : {v.origin.x, v.origin.y, v.axisX.x, v.axisX.y, v.axisZ.x, v.axisZ.y})
        PutFloat(f);
    PutFloat(static_cast<float>(fresh.size()));
    PutFloat(forget ? 1.0f : 0.0f);

    for (const std::string* text : fresh) {
        PutFloat(static_cast<float>(textIds_[*text]));
        PutFloat(static_cast<float>(text->size()));
        const std::size_t at = words_.size();
        // Rounds up to whole words and zeroes the padding: 5 bytes take 2 words.
        words_.resize(at + (text->size() + 3) / 4, 0);
        if (!text->empty()) std::memcpy(words_.data() + at, text->data(), text->size());
    }

    // The points follow the items; each item names where its own begin.
    std::size_t pointWord = words_.size() + items.size() * kItemWords;
    // With 16 header words, no new texts and 2 items, points begin at word 64; 3 points in the
    // first item put the second's at 70.
    for (std::uint32_t i : order_) {
        const engine::DrawItem& item = items[i];
        PutFloat(static_cast<float>(item.shape));
        PutFloat(static_cast<float>(item.space));
        for (float c : {item.fill.r, item.fill.g, item.fill.b, item.fill.a}) PutFloat(c);
        for (float c : {item.stroke.r, item.stroke.g, item.stroke.b, item.stroke.a}) PutFloat(c);
        PutFloat(item.lineWidth);
        PutFloat(item.center.x);
        PutFloat(item.center.y);
        PutFloat(item.size.x);
        PutFloat(item.size.y);
        PutFloat(item.rotation);
        PutFloat(item.radius);
        PutFloat(static_cast<float>(item.points.size()));
        PutFloat(static_cast<float>(pointWord));
        PutFloat(static_cast<float>(ids[i]));
        PutFloat(item.fontSize);
        PutFloat(static_cast<float>(item.align));
        PutFloat(item.bold ? 1.0f : 0.0f);
        // Fills the item to kItemWords; the point positions rely on that exact size.
        PutFloat(0);
        pointWord += item.points.size() * 2;
    }
    // Must follow the same order as the items, or their point positions would name other items'
    // points.
    for (std::uint32_t i : order_)
        for (const engine::Vector2& p : items[i].points) {
            PutFloat(p.x);
            PutFloat(p.y);
        }
    return words_;
}

}  // namespace harbour
