// LoadDataHelper: whole-file reads and directory creation, with failures that name the path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/LoadDataHelper.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

namespace fs = std::filesystem;

// Runs the helper component against real files in the storage folder of a headless run. One test
// checks that text comes back byte for byte and that creating a directory twice does no harm; the
// other checks that failures arrive as InvalidOperationException.
TEST(LoadDataHelper, ReadsWholeFilesAndCreatesDirectoriesOnce) {
    engine::HeadlessRun run;
    auto& helper = engine::SceneObject::Create("Helper").AddComponent<LoadDataHelper>();
    const fs::path dir = run.Storage() / "a" / "b";
    helper.CreateDirectory(dir.string());
    EXPECT_TRUE(fs::is_directory(dir));
    helper.CreateDirectory(dir.string());  // already there: nothing happens
    EXPECT_TRUE(fs::is_directory(dir));

    // The length keeps the NUL in the middle, where a plain C string would end after 15
    // characters. The 21 also take in the literal's own closing NUL.
    const std::string text = std::string("line 1\r\nline 2\n\0tail", 21);
    // Binary mode keeps the CR LF as written, and the temporary stream closes at the end of the
    // statement, before the read.
    std::ofstream(dir / "data.txt", std::ios::binary) << text;
    EXPECT_EQ(helper.ReadDataText((dir / "data.txt").string()), text);
    std::ofstream(dir / "empty.txt", std::ios::binary).flush();
    EXPECT_EQ(helper.ReadDataText((dir / "empty.txt").string()), "");
}

TEST(LoadDataHelper, FailuresNameThePath) {
    engine::HeadlessRun run;
    auto& helper = engine::SceneObject::Create("Helper").AddComponent<LoadDataHelper>();
    const std::string missing = (run.Storage() / "missing.txt").string();
    try {
        helper.ReadDataText(missing);
        FAIL() << "no failure";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_THROW(helper.ReadDataText(run.Storage().string()), engine::InvalidOperationException);
    // A regular file stands where a parent directory would be needed, so nothing can be created
    // below it.
    const fs::path file = run.Storage() / "file";
    std::ofstream(file) << "x";
    EXPECT_THROW(helper.CreateDirectory((file / "sub").string()),
                 engine::InvalidOperationException);
}

}  // namespace
