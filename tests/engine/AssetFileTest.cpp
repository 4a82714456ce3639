// AssetFile's reads: the whole file, byte for byte (NUL bytes, sizes past any buffer, nothing at
// all), and a clear error naming a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/Assets.h"
#include "engine/Errors.h"

namespace {

// A path in the temporary folder under a random name, removed when the test leaves its scope; each
// test reads it back through AssetFile and compares against bytes it knows.
struct ScratchFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("harbour-assetfile-" + std::to_string(std::random_device()()));
    // The error_code overload does not throw, which matters in a destructor, and a file that was
    // never written is no error either.
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

TEST(AssetFile, ReadsTheWholeFileByteForByte) {
    // A fixed seed gives the same bytes on each run. The 17 extra bytes make the size 3145745, so
    // the last block of a read by powers of two is a partial one.
    std::mt19937 random(7);
    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (char& c : large) c = static_cast<char>(random());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text", "key,text\nplay,Play\n"},
        {"NUL bytes", std::string("RIFF\0\0\0\0WAVE", 12)},
        {"three megabytes", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFile f;
        // The temporary stream closes at the semicolon, so all bytes are flushed before ReadAll
        // opens the file.
        std::ofstream(f.path, std::ios::binary)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        const engine::AssetFile file{"Test/file", f.path};
        EXPECT_EQ(file.ReadAll(), c.bytes);
    }
}

TEST(AssetFile, TextLosesItsByteOrderMarkOnly) {
    ScratchFile f;
    // The mark is written twice, at the start and at the end; only the leading one may go, as the
    // later one is content.
    std::ofstream(f.path, std::ios::binary) << "\xEF\xBB\xBFkey,text\n\xEF\xBB\xBF";
    EXPECT_EQ((engine::AssetFile{"Test/file", f.path}.ReadText()), "key,text\n\xEF\xBB\xBF");
}

TEST(AssetFile, AFileThatCannotBeOpenedIsNamed) {
    ScratchFile f;  // never written
    try {
        engine::AssetFile{"Test/file", f.path}.ReadAll();
        ADD_FAILURE() << "read a file that is not there";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find(f.path.string()), std::string::npos) << e.what();
    }
}

}  // namespace
