/*
 * Drives libpng to build a PNG in memory, then puts finished bytes on disk. The constructor writes
 * the header, WriteRows converts and encodes rows from the top down, and Finish closes the stream
 * once the row count matches the height. All of them share one State, which the libpng callbacks
 * reach through raw pointers. Failures inside libpng jump back to the small wrapper functions,
 * which return false, and the callers turn that into exceptions.
 */
#include "render/PngWriter.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/Errors.h"
#include "render/Image.h"

namespace render {

// libpng reports failures by a long jump out of the call that failed. Only the small functions
// below call into it, each with its own jump target and no C++ object alive in its frame, so no
// destructor is ever skipped.
struct PngWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0;
    int written = 0;  // rows encoded so far
    bool opaque = false;
    bool finished = false;
    std::vector<std::uint8_t> row;    // one row as the file holds it
    std::vector<std::uint8_t> bytes;  // the file so far
    // A fixed array, so recording a failure allocates nothing. An empty string means libpng gave
    // no message.
    char error[256] = {};             // libpng's word on a failure

    ~State() {
        // Either pointer may be null when setup stopped halfway. This also runs if PngWriter's
        // constructor throws, since `s_` is complete by then.
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

namespace {

// Must not return to libpng. The message is copied first, cut to 255 characters if longer, and the
// jump then makes the active wrapper's setjmp return 1.
void OnError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngWriter::State*>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<PngWriter::State*>(png_get_io_ptr(png));
    // An exception must not travel through libpng's C frames, so it becomes a flag. png_error is
    // called after the handler has ended, because jumping out of a catch block would skip its
    // cleanup.
    bool stored = true;
    try {
        s->bytes.insert(s->bytes.end(), data, data + size);
    } catch (...) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

bool WriteHeader(PngWriter::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    // The output callback has to be in place before png_write_info, which already emits bytes.
    png_set_write_fn(s.png, &s, &OnWrite, &OnFlush);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(s.width),
                 static_cast<png_uint_32>(s.height), 8,
                 s.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(s.png, Z_BEST_SPEED);
    png_write_info(s.png, s.info);
    return true;
}

bool WriteRow(PngWriter::State& s) {
    // The jump target is set anew in each wrapper, because it is valid only while the function
    // that called setjmp is still running.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_row(s.png, s.row.data());
    return true;
}

bool WriteEnd(PngWriter::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_end(s.png, s.info);
    return true;
}

}  // namespace

PngWriter::PngWriter(int width, int height, bool opaque) : s_(std::make_unique<State>()) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        throw engine::ArgumentException("Render: a PNG is 1 to 32767 pixels a side, not " +
                                        std::to_string(width) + "x" + std::to_string(height));
    s_->width = width;
    s_->height = height;
    s_->opaque = opaque;
    // Sized once and reused for each row: a width of 100 takes 300 bytes opaque, 400 with alpha.
    s_->row.resize(static_cast<std::size_t>(width) * (opaque ? 3 : 4));
    // libpng keeps this State pointer for OnError. State lives on the heap, so its address stays
    // fixed.
    s_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s_.get(), &OnError, &OnWarning);
    if (s_->png) s_->info = png_create_info_struct(s_->png);
    if (!s_->png || !s_->info || !WriteHeader(*s_))
        throw std::runtime_error(std::string("Render: cannot start a PNG: ") +
                                 (*s_->error ? s_->error : "out of memory"));
}

// Defaulted here, where State is complete, as unique_ptr needs in order to delete it.
PngWriter::~PngWriter() = default;

void PngWriter::WriteRows(const Image& band, int rows) {
    State& s = *s_;
    // Checked before any row is encoded, so a refused call changes nothing. With height 100 and 96
    // rows written, 4 more pass and 5 are refused; 0 is allowed and does nothing.
    if (band.Width() != s.width || rows < 0 || rows > band.Height() || rows > s.height - s.written)
        throw engine::ArgumentException(
            "Render: " + std::to_string(rows) + " rows of a " + std::to_string(band.Width()) + "x" +
            std::to_string(band.Height()) + " band do not fit a " + std::to_string(s.width) + "x" +
            std::to_string(s.height) + " PNG with " + std::to_string(s.height - s.written) +
            " rows left");
    for (int y = 0; y < rows; ++y) {
        if (s.opaque)
            band.CopyRowRgb(y, s.row.data());
        else
            band.CopyRowRgba(y, s.row.data());
        if (!WriteRow(s))
            throw std::runtime_error(std::string("Render: cannot encode a PNG: ") + s.error);
        ++s.written;
    }
}

const std::vector<std::uint8_t>& PngWriter::Finish() {
    State& s = *s_;
    // The end of the stream is written once; later calls return the same bytes. The reference
    // lasts as long as this writer.
    if (s.finished) return s.bytes;
    if (s.written != s.height)
        throw std::runtime_error("Render: a PNG of " + std::to_string(s.height) + " rows has " +
                                 std::to_string(s.written) + " of them");
    if (!WriteEnd(s)) throw std::runtime_error(std::string("Render: cannot end a PNG: ") + s.error);
    s.finished = true;
    return s.bytes;
}

void WriteWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temp = file;
    // The process id keeps two processes writing the same target apart: a.png in process 42 goes
    // through a.png.part42.
    temp += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a late write error shows in the test below, as does a
        // failed open.
        out.flush();
        if (!out) {
            // Saved at once, since removing the temporary file may overwrite errno.
            const int error = errno;
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("Render: " + file.string() + ": cannot write the file (" +
                                     std::strerror(error) + ")");
        }
    }
    std::error_code ec;
    // The stream's scope has ended, so the file is closed before it takes its final name.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignore;
        std::filesystem::remove(temp, ignore);
        throw std::runtime_error("Render: " + file.string() + ": cannot write the file (" +
                                 ec.message() + ")");
    }
}

}  // namespace render
