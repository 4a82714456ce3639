#pragma once
// DrawPacking: one frame's draw list as one buffer of 32-bit words, for the page's canvas to
// draw from the module's memory in one crossing (app/web/page.js reads it; the layout below is
// the contract between the two).
//
//   header   kHeaderWords words: version, item count, screen width and height, clear colour
//            (r, g, b, a), view (origin x, y, axis X x, y, axis Z x, y), new text count, flags
//            (1: forget every text sent before)
//   texts    for each text not sent before: its id, its byte count, its UTF-8 bytes padded to
//            whole words
//   items    kItemWords words each, in drawing order (ascending layer, then order, then the
//            order added): shape, space, fill (r, g, b, a), stroke (r, g, b, a), line width,
//            centre x, y, size x, y, rotation, corner radius, point count, first point (word
//            index), text id (-1: none), font size, alignment, bold, 0
//   points   x, y for each point of every item
//
// Numbers are 32-bit floats (ids and counts are whole numbers well inside their exact range).
// Texts are sent once and then named by id; the packer forgets them all when it has kept more
// than kMaxTexts, and says so with the flag.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"

namespace harbour {

class DrawPacker {
  public:
    static constexpr int kVersion = 1;
    static constexpr int kHeaderWords = 16;
    static constexpr int kItemWords = 24;
    static constexpr std::size_t kMaxTexts = 4096;

    // The packed frame, valid until the next call.
    std::span<const std::uint32_t> Pack(const engine::DrawList& list);

    std::size_t KnownTexts() const { return textIds_.size(); }

  private:
    void PutFloat(float v);
    int TextId(const std::string& text, std::vector<const std::string*>& fresh);

    std::vector<std::uint32_t> words_;
    std::vector<std::uint32_t> order_;
    std::unordered_map<std::string, int> textIds_;
};

}  // namespace harbour
