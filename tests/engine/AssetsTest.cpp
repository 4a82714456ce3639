// The asset loader: a decoder per type, a cache per type and path, missing assets as none, and
// paths that would leave the content root refused with a clear error line.
#include "engine/Assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"

using namespace engine;
using enginetest::FixtureContent;

namespace {

struct Chart {
    std::string body;
    std::string path;
};
struct Tally {
    int value = 0;
};
// No decoder is registered for this type here, so loading it has to end in an error and not in the
// quiet none of a missing file.
struct Undecodable {};

}  // namespace

HARBOUR_ASSET_DECODER(Chart, {".chart"}) {
    auto c = std::make_shared<Chart>();
    c->body = file.ReadAll();
    c->path = file.path;
    return c;
}

HARBOUR_ASSET_DECODER(Tally, {".tally"}) {
    std::string text = file.ReadAll();
    // stoi stops at the first character it can't use and puts the number of characters it took in
    // used. Comparing that with the length refuses trailing text: 42x gives used 2 against a size
    // of 3. Even a newline at the end of the file is refused.
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Text with no leading number and numbers too large for int both make stoi throw; a used
        // of 0 sends them to the same FormatException below.
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw FormatException("a tally is a whole number, not '" + text + "'");
    auto t = std::make_shared<Tally>();
    t->value = value;
    return t;
}

namespace {

struct AssetsFixture : ::testing::Test {
    // googletest builds a new fixture for each test, so each starts a run of its own and its
    // decode counts begin at 0.
    HeadlessRun run{RunSettings{.contentRoot = FixtureContent()}};
};

// A content root of its own in a temporary folder, with a secret beside it.
struct Sandbox {
    std::filesystem::path base;
    std::filesystem::path root;
    Sandbox() {
        std::random_device rd;
        base = std::filesystem::temp_directory_path() /
               ("harbour-assets-" + std::to_string(rd()) + std::to_string(rd()));
        root = base / "content";
        std::filesystem::create_directories(root / "Notes");
        std::filesystem::create_directories(base / "outside");
        Write(base / "secret.txt", "the keeper's secret");
        Write(base / "outside" / "secret.txt", "another secret");
        Write(root / "Notes" / "real.txt", "inside");
    }
    ~Sandbox() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor. remove_all deletes symbolic links themselves and doesn't follow them.
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    static void Write(const std::filesystem::path& p, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a loader opens it. The folder must exist already, since ofstream creates none.
        std::ofstream(p) << text;
    }
};

}  // namespace

TEST_F(AssetsFixture, EachTypeIsDecodedFromItsOwnFileByItsOwnDecoder) {
    auto chart = Assets::Load<Chart>("Charts/North");
    // The same path as the chart, but another type: each must reach its own file and its own cache
    // entry, so a cache keyed by path alone would fail here.
    auto tally = Assets::Load<Tally>("Charts/North");
    auto text = Assets::Load<TextAsset>("Notes/Welcome");
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(tally, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(chart->body, "north chart");
    EXPECT_EQ(chart->path, "Charts/North");
    EXPECT_EQ(tally->value, 42);
    EXPECT_EQ(text->text, "Welcome aboard\n");
    EXPECT_EQ(Assets::DecodeCount(), 3);
    EXPECT_EQ(Assets::ContentRoot(), FixtureContent());
}

TEST_F(AssetsFixture, LoadedAssetsAreCachedUntilNothingHoldsThemAndTheyAreUnloaded) {
    auto first = Assets::Load<Chart>("Charts/North");
    auto again = Assets::Load<Chart>("Charts/North");
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(Assets::DecodeCount(), 1);

    Assets::UnloadUnusedAssets();  // still held here: kept
    EXPECT_EQ(Assets::Load<Chart>("Charts/North").get(), first.get());
    EXPECT_EQ(Assets::DecodeCount(), 1);

    // Both pointers have to go, as either one would keep the asset in the cache through the
    // unload.
    first.reset();
    again.reset();
    Assets::UnloadUnusedAssets();
    EXPECT_NE(Assets::Load<Chart>("Charts/North"), nullptr);
    EXPECT_EQ(Assets::DecodeCount(), 2);  // read again

    Assets::ClearCache();
    EXPECT_NE(Assets::Load<Chart>("Charts/North"), nullptr);
    EXPECT_EQ(Assets::DecodeCount(), 1);  // the count starts over with the cache
}

TEST_F(AssetsFixture, AMissingAssetIsNoneAndNoError) {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Chart>("Charts/South"), nullptr);
    EXPECT_EQ(Assets::Load<Tally>("Notes/Welcome"), nullptr);  // a file, but not one a tally reads
    EXPECT_FALSE(Assets::Exists(typeid(Chart), "Charts/South"));
    EXPECT_TRUE(Assets::Exists(typeid(Chart), "Charts/North"));
    EXPECT_EQ(Assets::DecodeCount(), 0);  // telling whether it exists decodes nothing
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AssetsFixture, ADecoderFailureIsAnErrorNamingTheFileAndIsNotCached) {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Tally>("Charts/Bad"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error, "'Charts/Bad'"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.tally"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "forty-two"));
    EXPECT_EQ(Assets::Load<Tally>("Charts/Bad"), nullptr);
    EXPECT_EQ(Assets::DecodeCount(), 2);  // tried again, not remembered as none
    EXPECT_EQ(log.Count(LogLevel::Error, "'Charts/Bad'"), 2);
}

TEST_F(AssetsFixture, ATypeWithoutADecoderIsAnError) {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Undecodable>("Charts/North"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no decoder"), 1);
}

TEST(AssetPaths, PathsThatLeaveTheContentRootAreRefused) {
    // Declared before the run, so it is destroyed after it and the folder outlives the engine that
    // reads from it.
    Sandbox box;
    HeadlessRun run{RunSettings{.contentRoot = box.root}};
    // The cases climb out at once, climb out after entering a folder, use backslashes, or name an
    // absolute or drive path. a/../../b has no file behind it in the sandbox, so the refusal can't
    // depend on finding one.
    const char* refused[] = {"../secret", "/etc/passwd",       "Notes/../../secret",    "a/../../b",
                             "..",        "../outside/secret", "Notes\\..\\..\\secret", "C:/secret",
                             ""};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Assets::Load<TextAsset>(path), nullptr);
        EXPECT_FALSE(Assets::Resolve(path).has_value());
        EXPECT_FALSE(Assets::Exists(typeid(TextAsset), path));
        // Load, Resolve and Exists have all been called on this path, yet the three together may
        // log just one error. ASSERT also stops the test before Lines()[0] could index an empty
        // list.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string line = log.Lines()[0].message;
        EXPECT_NE(line.find("refused '" + std::string(path) + "'"), std::string::npos) << line;
        EXPECT_NE(line.find("content root"), std::string::npos) << line;
    }
    EXPECT_EQ(Assets::DecodeCount(), 0);
    ASSERT_TRUE(Assets::Resolve("Notes/real").has_value());
    EXPECT_EQ(*Assets::Resolve("Notes/real"), box.root / "Notes/real");
    EXPECT_EQ(Assets::Load<TextAsset>("Notes/real")->text, "inside");
}

TEST(AssetPaths, SymbolicLinksThatPointOutsideTheContentRootAreRefused) {
    Sandbox box;
    // Neither path asked for below holds a .. step, so judging by the text alone would let both
    // through; the loader has to find where the links lead. One is a linked file, the other a real
    // file behind a linked folder.
    std::filesystem::create_symlink(box.base / "secret.txt", box.root / "leak.txt");
    std::filesystem::create_directory_symlink(box.base / "outside", box.root / "Linked");
    std::filesystem::create_symlink(box.root / "Notes" / "real.txt", box.root / "alias.txt");
    HeadlessRun run{RunSettings{.contentRoot = box.root}};
    for (const char* path : {"leak", "Linked/secret"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Assets::Load<TextAsset>(path), nullptr);
        EXPECT_FALSE(Assets::Exists(typeid(TextAsset), path));
        ASSERT_EQ(log.Count(LogLevel::Error, "refused '" + std::string(path) + "'"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "outside the content root"));
    }
    EXPECT_EQ(Assets::DecodeCount(), 0);
    // A link that stays inside is content like any other.
    auto alias = Assets::Load<TextAsset>("alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->text, "inside");
}

TEST(AssetRuns, EachRunHasItsOwnContentRootAndAFreshCache) {
    // Holding the asset across the runs keeps its memory in use, so a new asset can't land at the
    // same address and the pointer comparison at the end really shows a second object.
    std::shared_ptr<Chart> kept;
    {
        HeadlessRun run{RunSettings{.contentRoot = FixtureContent()}};
        kept = Assets::Load<Chart>("Charts/North");
        ASSERT_NE(kept, nullptr);
    }
    Sandbox box;
    {
        HeadlessRun run{RunSettings{.contentRoot = box.root}};
        EXPECT_EQ(Assets::ContentRoot(), box.root);
        EXPECT_EQ(Assets::Load<Chart>("Charts/North"), nullptr);  // not the last run's cache
        EXPECT_EQ(Assets::DecodeCount(), 0);
    }
    HeadlessRun run{RunSettings{.contentRoot = FixtureContent()}};
    auto fresh = Assets::Load<Chart>("Charts/North");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh.get(), kept.get());
    EXPECT_EQ(Assets::DecodeCount(), 1);
}
