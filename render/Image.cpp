/*
 * Holds a picture in a Cairo surface and converts its premultiplied ARGB words on the way out.
 * Single-pixel reads go straight through Unpremultiply, while row and whole-picture copies take a
 * shorter path for opaque pixels and fall back on it for the others. Writing a PNG checks for
 * transparency, then hands the rows to PngWriter; reading one lets Cairo decode from a memory
 * buffer. The surface pointer and the two sizes change together: a surface with its size, or null
 * with zeros. A surface flush comes before direct pixel access, so that pending drawing reaches
 * memory first.
 */
#include "render/Image.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/Errors.h"
#include "render/PngWriter.h"

namespace render {

namespace {

// Clamping comes first because a value outside 0 to 255 would wrap in the cast. Rounding is to
// nearest: 0.5 gives 127.5, which becomes 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The byte shuffles below read alpha as the word's top byte at offset 3, and write a word whose
// lowest byte is red.
static_assert(std::endian::native == std::endian::little, "pixel copies assume little-endian");

// A premultiplied native-endian ARGB32 word as straight RGBA.
Rgba8 Unpremultiply(std::uint32_t argb) {
    Rgba8 p;
    p.a = static_cast<std::uint8_t>(argb >> 24);
    std::uint8_t r = static_cast<std::uint8_t>(argb >> 16);
    std::uint8_t g = static_cast<std::uint8_t>(argb >> 8);
    std::uint8_t b = static_cast<std::uint8_t>(argb);
    // At full alpha premultiplied and straight values are equal. At alpha 0 neither branch runs
    // and the pixel stays 0, 0, 0, 0, which also avoids dividing by zero.
    if (p.a == 255) {
        p.r = r, p.g = g, p.b = b;
    } else if (p.a != 0) {
        auto un = [a = p.a](std::uint8_t c) {
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. A
            // colour byte above its alpha would pass 255, hence the min.
            return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
        };
        p.r = un(r), p.g = un(g), p.b = un(b);
    }
    return p;
}

// Read position in a borrowed buffer, which must outlive the decoding call. `at` never passes the
// buffer's size, so the subtraction in ReadBytes cannot wrap.
struct ByteReader {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    // A request is met in full or refused, so a PNG cut short ends as a read error and not as a
    // partly filled block.
    if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Rgba8 Rgba8::From(engine::Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

bool Rgba8::Near(engine::Color c, int tolerance) const {
    // The colour is rounded to bytes before comparing: 0.5 becomes 128, so a tolerance of 3
    // accepts 125 to 131.
    Rgba8 want = From(c);
    auto close = [tolerance](std::uint8_t x, std::uint8_t y) {
        return std::abs(x - y) <= tolerance;
    };
    return close(r, want.r) && close(g, want.g) && close(b, want.b) && close(a, want.a);
}

Image::Image(int width, int height) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        throw engine::ArgumentException("Render: an image is 1 to 32767 pixels a side, not " +
                                        std::to_string(width) + "x" + std::to_string(height));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface, not a null pointer. It is destroyed here
    // because the destructor does not run when a constructor throws.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        throw std::runtime_error("Render: cannot make a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " image: " + why);
    }
    surface_ = s;
    width_ = width;
    height_ = height;
}

// Takes over the caller's reference without adding one, so the caller must not destroy the surface
// afterwards. It expects a surface whose status has been checked.
Image::Image(cairo_surface_t* adopted)
    : surface_(adopted),
      width_(cairo_image_surface_get_width(adopted)),
      height_(cairo_image_surface_get_height(adopted)) {}

Image::~Image() {
    Release();
}

void Image::Release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    width_ = height_ = 0;
}

Image::Image(Image&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_) {
    // Emptying the source leaves one owner; otherwise both destructors would destroy the same
    // surface.
    other.surface_ = nullptr;
    other.width_ = other.height_ = 0;
}

Image& Image::operator=(Image&& other) noexcept {
    // Without this test a self-move would release the picture it is meant to keep. After Release
    // this object is null and zero, so the swaps leave `other` empty.
    if (this != &other) {
        Release();
        std::swap(surface_, other.surface_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
    }
    return *this;
}

Rgba8 Image::At(int x, int y) const {
    // An empty image has zero width and height, so each coordinate is refused here and the null
    // surface is never touched.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw engine::IndexOutOfRangeException(
            "Render: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
            std::to_string(width_) + "x" + std::to_string(height_) + " image");
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t word;
    // Rows are `stride` bytes apart, which may exceed width * 4. The product is taken in size_t,
    // and memcpy reads the word without alignment or aliasing trouble.
    std::memcpy(&word, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
    return Unpremultiply(word);
}

Rgba8 Image::AtScreen(engine::Vector2 screen) const {
    int x = static_cast<int>(std::floor(screen.x));
    // Turns y-up into a row from the top: at height 100, y = 0.5 gives row 99 and y = 99.5 gives
    // row 0. Floor, unlike a plain cast, sends -0.5 to -1, so At refuses it instead of reading the
    // edge pixel.
    int y = height_ - 1 - static_cast<int>(std::floor(screen.y));
    return At(x, y);
}

namespace {

// ARGB words to R, G, B, A bytes, as if every pixel were opaque: only the byte order changes.
inline std::uint32_t Swizzle(std::uint32_t word) {
    // Alpha and green stay while red and blue trade places: 0xFF112233 becomes 0xFF332211, stored
    // in memory as 11 22 33 FF.
    return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
}

// One row, eight pixels at a time: the shuffle has no branch and source and target do not
// overlap, so it runs on vectors; only a group with a pixel that is not opaque goes back over its
// pixels to take the premultiplication off.
void CopyRow(const unsigned char* __restrict row, unsigned char* __restrict out, int width) {
    // Reads the source row again, since `out` by now holds swizzled but still premultiplied bytes.
    // Opaque pixels are already right and are skipped.
    auto mend = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            if (row[x * 4 + 3] == 255) continue;
            std::uint32_t word;
            std::memcpy(&word, row + x * 4, 4);
            Rgba8 p = Unpremultiply(word);
            unsigned char* o = out + x * 4;
            o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = p.a;
        }
    };
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint32_t words[8];
        std::memcpy(words, row + x * 4, sizeof words);
        // The AND of eight words keeps a top byte of 255 only when all eight alphas are 255, so
        // one test after the loop serves the whole group.
        std::uint32_t all = ~0u;
        for (auto& w : words) {
            all &= w;
            w = Swizzle(w);
        }
        std::memcpy(out + x * 4, words, sizeof words);
        if ((all >> 24) != 255) mend(x, x + 8);
    }
    // Pixels left after the groups of eight: at width 19 the groups start at 0 and 8, and the tail
    // is 16 to 18.
    const int tail = x;
    for (; x < width; ++x) {
        std::uint32_t w;
        std::memcpy(&w, row + x * 4, 4);
        w = Swizzle(w);
        std::memcpy(out + x * 4, &w, 4);
    }
    mend(tail, width);
}

// One row of an opaque picture to R, G, B bytes (a pixel that is not opaque all the same is
// taken off its premultiplication first).
void CopyRowRgb(const unsigned char* __restrict row, unsigned char* __restrict out, int width) {
    for (int x = 0; x < width; ++x, out += 3) {
        std::uint32_t word;
        std::memcpy(&word, row + x * 4, 4);
        if ((word >> 24) == 255) {
            out[0] = static_cast<std::uint8_t>(word >> 16);
            out[1] = static_cast<std::uint8_t>(word >> 8);
            out[2] = static_cast<std::uint8_t>(word);
        } else {
            Rgba8 p = Unpremultiply(word);
            out[0] = p.r, out[1] = p.g, out[2] = p.b;
        }
    }
}

}  // namespace

void Image::CopyRowRgba(int y, std::uint8_t* out) const {
    if (y < 0 || y >= height_)
        throw engine::IndexOutOfRangeException("Render: row " + std::to_string(y) +
                                               " is outside the " + std::to_string(width_) + "x" +
                                               std::to_string(height_) + " image");
    // `out` needs room for width * 4 bytes. Data flushes the surface on each call; CopyRgba
    // flushes once for all its rows.
    CopyRow(Data() + static_cast<std::size_t>(y) * Stride(), out, width_);
}

void Image::CopyRowRgb(int y, std::uint8_t* out) const {
    if (y < 0 || y >= height_)
        throw engine::IndexOutOfRangeException("Render: row " + std::to_string(y) +
                                               " is outside the " + std::to_string(width_) + "x" +
                                               std::to_string(height_) + " image");
    // The qualifier is needed: inside this member the bare name finds the member itself, not the
    // free function that takes a row pointer.
    render::CopyRowRgb(Data() + static_cast<std::size_t>(y) * Stride(), out, width_);
}

void Image::CopyRgba(std::uint8_t* out) const {
    if (!surface_) return;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // The output is packed: `out` advances by width * 4 while the source advances by its stride,
    // so row padding is left behind.
    for (int y = 0; y < height_; ++y, out += static_cast<std::size_t>(width_) * 4)
        CopyRow(data + static_cast<std::size_t>(y) * stride, out, width_);
}

// The pointer belongs to the surface and dies with it, for instance when this image is assigned to
// or destroyed.
const std::uint8_t* Image::Data() const {
    if (!surface_) return nullptr;
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Image::Stride() const {
    return surface_ ? cairo_image_surface_get_stride(surface_) : 0;
}

void Image::CopyPixelsFrom(const Image& other) {
    if (other.Empty()) {
        *this = Image();
        return;
    }
    // A new surface is made only when the size differs. Old pixels need no clearing, as each row
    // is overwritten below.
    if (width_ != other.width_ || height_ != other.height_)
        *this = Image(other.width_, other.height_);
    cairo_surface_flush(surface_);
    const std::uint8_t* from = other.Data();
    std::uint8_t* to = cairo_image_surface_get_data(surface_);
    const int fromStride = other.Stride(), toStride = Stride();
    // Equal strides allow one block copy, padding included. Otherwise rows go one by one, only
    // their width * 4 pixel bytes.
    if (fromStride == toStride) {
        std::memcpy(to, from, static_cast<std::size_t>(toStride) * height_);
    } else {
        for (int y = 0; y < height_; ++y)
            std::memcpy(to + static_cast<std::size_t>(y) * toStride,
                        from + static_cast<std::size_t>(y) * fromStride,
                        static_cast<std::size_t>(width_) * 4);
    }
    // The pixels were written behind Cairo's back, so it must be told to drop anything it cached
    // from them.
    cairo_surface_mark_dirty(surface_);
}

std::vector<std::uint8_t> Image::ToRgba() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    CopyRgba(out.data());
    return out;
}

void Image::WritePng(const std::filesystem::path& file) const {
    if (!surface_) throw std::runtime_error("Render: " + file.string() + ": the image is empty");
    // One pixel below full alpha settles the format as RGBA and ends both loops.
    bool opaque = true;
    const std::uint8_t* data = Data();
    const int stride = Stride();
    for (int y = 0; y < height_ && opaque; ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width_ && opaque; ++x) opaque = row[x * 4 + 3] == 255;
    }
    std::vector<std::uint8_t> bytes;
    // Encoder errors do not know the file, so its name is added here. `bytes` is a copy, because
    // Finish returns a reference into `png`, which ends with this block.
    try {
        PngWriter png(width_, height_, opaque);
        png.WriteRows(*this, height_);
        bytes = png.Finish();
    } catch (const std::exception& e) {
        throw std::runtime_error("Render: " + file.string() + ": " + e.what());
    }
    WriteWholeFile(file, bytes);
}

Image Image::ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Render: " + file.string() + ": cannot open the file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ByteReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&ReadBytes, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        throw std::runtime_error("Render: " + file.string() + ": not a readable PNG (" + why + ")");
    }
    // The decoded surface is adopted as it is; from here the returned image owns it.
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return Image(s);
    // Other pixel formats (opaque RGB, grey) are painted onto a 32-bit picture.
    Image out(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(out.surface_);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE replaces the target's pixels instead of blending over them. `out` then has pixels of
    // its own, so `s` can be destroyed.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace render
