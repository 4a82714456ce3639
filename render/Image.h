#pragma once
// Image: a picture the rasteriser draws into, in memory. It wraps a Cairo image surface
// (32-bit pixels, premultiplied alpha, native byte order) so that drawing writes straight into
// it; reads convert to straight 8-bit RGBA. Rows run from the top of the picture, as in a PNG;
// the screen-space accessors take the draw list's screen pixels (origin bottom left, y up).
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// One straight (not premultiplied) RGBA pixel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
    static Rgba8 From(engine::Color c);
    // Every channel within `tolerance` (0-255 steps) of the colour's.
    bool Near(engine::Color c, int tolerance = 3) const;
};

class Image {
  public:
    Image() = default;
    // A picture of width x height pixels, all transparent black. Raises ArgumentException for a
    // size Cairo cannot hold (each side from 1 to 32767 pixels).
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return surface_ == nullptr; }

    // The pixel in column x, row y (row 0 at the top). Raises IndexOutOfRangeException outside.
    Rgba8 At(int x, int y) const;
    // The pixel under a point in screen pixels (origin bottom left), as the draw list places it.
    Rgba8 AtScreen(engine::Vector2 screen) const;
    // The whole picture as straight RGBA, row 0 first (width * height * 4 bytes).
    std::vector<std::uint8_t> ToRgba() const;
    void CopyRgba(std::uint8_t* out) const;
    // Row y (0 at the top) as straight RGBA, width * 4 bytes; or as RGB, width * 3 bytes, the
    // alpha left out (for a picture known to be opaque). Rows outside the picture are refused as
    // At refuses pixels.
    void CopyRowRgba(int y, std::uint8_t* out) const;
    void CopyRowRgb(int y, std::uint8_t* out) const;

    // Writes a PNG (see PngWriter; RGB when every pixel is opaque). The file appears whole or
    // not at all (a temporary file beside it is renamed over it); raises std::runtime_error
    // naming the file and the cause.
    void WritePng(const std::filesystem::path& file) const;
    // Reads a PNG; raises std::runtime_error naming the file and the cause.
    static Image ReadPng(const std::filesystem::path& file);

    // The pixels as drawn, without a copy: rows of Stride() bytes, each pixel a native-endian
    // 32-bit word of premultiplied alpha, red, green, blue (on little-endian machines the bytes
    // B, G, R, A; a window texture of ARGB8888 takes it as it is).
    const std::uint8_t* Data() const;
    int Stride() const;
    // Makes this picture a copy of `other`'s pixels, taking its size (reusing its own memory
    // when the size is the same).
    void CopyPixelsFrom(const Image& other);

    // For the rasteriser: the surface it draws into.
    cairo_surface_t* Surface() const { return surface_; }

  private:
    explicit Image(cairo_surface_t* adopted);
    void Release();

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace render
