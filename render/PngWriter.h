#pragma once
// PngWriter: encodes a picture as a PNG a band of rows at a time, so a screenshot can be written
// while it is drawn and never held whole.
//
// A screenshot is looked at, not archived: rows are filtered with one filter ("up", which suits
// flat colours) and deflated at zlib's fastest level. That writes a level's picture several times
// faster than Cairo's own writer (adaptive filters, the default level) for a file about half
// again as large (bench/render_bench.cpp measures both). An opaque picture is written as RGB,
// three bytes a pixel.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace render {

class Image;

class PngWriter {
  public:
    // A width x height picture; `opaque` pictures are written without their alpha channel.
    // Raises ArgumentException for a size Cairo's pictures cannot have.
    PngWriter(int width, int height, bool opaque);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Encodes the first `rows` rows of `band` as the picture's next rows. Raises
    // ArgumentException for a band of another width or more rows than are left.
    void WriteRows(const Image& band, int rows);

    // The whole file, once every row is written. Raises std::runtime_error when rows are
    // missing or the encoder failed.
    const std::vector<std::uint8_t>& Finish();

    struct State;  // the encoder's, in PngWriter.cpp

  private:
    std::unique_ptr<State> s_;
};

// Writes `bytes` to `file` whole or not at all: a temporary file beside it is renamed over it.
// Raises std::runtime_error naming the file and the cause.
void WriteWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace render
