// The platform's storage: named files written atomically, read and removed; names that would leave
// the store refused; a write that fails at any step reported with the file's name while the old
// file stays whole and no temporary is left; and the preferences saving through it.
#include "engine/Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"

using namespace engine;

namespace {

// Gives each test a folder path of its own but does not create it, so a test can also see how the
// store behaves before its folder exists.
struct StorageFixture : ::testing::Test {
    std::filesystem::path folder;
    StorageFixture() {
        std::random_device rd;
        // Two random numbers in the name keep tests running at the same time out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("harbour-storage-" + std::to_string(rd()) + std::to_string(rd()));
    }
    ~StorageFixture() override {
        // The error-code overloads keep the destructor from throwing, and a folder that was never
        // made is simply nothing to remove.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::remove_all(folder.string() + "-outside", ec);
    }
    // Lists what is really on disk, not what the store reports, so a leftover temporary file would
    // show up. A folder that cannot be opened yields an empty list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the exact comparisons in the tests stable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(StorageFixture, FilesAreWrittenReadReplacedAndRemovedByName) {
    FolderStorage store(folder);
    // A file that was never written reads as Missing, which is distinct from Failed: the caller
    // can tell a first start from a real error.
    EXPECT_EQ(store.Read("prefs.json").state, StorageRead::State::Missing);
    ASSERT_TRUE(store.Write("prefs.json", "first"));  // makes the folder
    // The explicit length of 4 keeps the zero byte and what follows it; built from the literal
    // alone, the string would stop after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(store.Write("record.bin", binary));
    EXPECT_EQ(store.Read("prefs.json").data, "first");
    EXPECT_EQ(store.Read("record.bin").data, binary);
    ASSERT_TRUE(store.Write("prefs.json", ""));  // an empty file is a file
    StorageRead empty = store.Read("prefs.json");
    EXPECT_TRUE(empty.Found());
    EXPECT_EQ(empty.data, "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "record.bin"}));
    ASSERT_TRUE(store.Remove("prefs.json"));
    EXPECT_TRUE(store.Remove("prefs.json"));  // already gone: nothing to do
    EXPECT_EQ(Files(), (std::vector<std::string>{"record.bin"}));
    EXPECT_EQ(store.Where("x.json"), (folder / "x.json").string());
    EXPECT_EQ(store.Folder(), folder);
}

TEST_F(StorageFixture, NamesThatAreNotPlainFileNamesAreRefused) {
    FolderStorage store(folder);
    const std::string outside = folder.string() + "-outside";
    // The sibling folder really exists, so the "../" name would have a place to land if it were
    // let through. Its emptiness at the end shows that nothing did.
    std::filesystem::create_directories(outside);
    // Covers the empty name, the dot names, both kinds of slash, an absolute path, and a name with
    // a zero byte, which needs its length of 5 spelled out.
    const std::string names[] = {
        "",    ".",      "..",   "../" + folder.filename().string() + "-outside/x",
        "a/b", "/etc/x", "a\\b", std::string("nul\0x", 5)};
    for (const auto& name : names) {
        SCOPED_TRACE("'" + name + "'");
        StorageResult w = store.Write(name, "data");
        EXPECT_FALSE(w);
        EXPECT_NE(w.error.find("is not a plain file name"), std::string::npos) << w.error;
        // A refused name reads as Failed and not Missing, so a bad name is never taken for a file
        // not yet written.
        EXPECT_EQ(store.Read(name).state, StorageRead::State::Failed);
        EXPECT_FALSE(store.Remove(name));
    }
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST_F(StorageFixture, AWriteThatFailsAtAnyStepIsReportedAndTheOldFileStays) {
    // Pairs the step that is made to fail with a part of the message it must produce.
    struct Case {
        FolderStorage::Fault step;
        const char* says;
    };
    const Case cases[] = {
        {FolderStorage::Fault::Open, "cannot write"},
        {FolderStorage::Fault::Write, "No space left"},
        {FolderStorage::Fault::Sync, "cannot write"},
        {FolderStorage::Fault::Rename, "cannot replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        FolderStorage store(folder);
        // Each case first puts known content in place, since the round before left "next" there.
        // The fault is armed only after this write because it is used up by one.
        ASSERT_TRUE(store.Write("prefs.json", "old and whole"));
        store.FailNextWrite(c.step);
        StorageResult w = store.Write("prefs.json", "new content that never lands");
        EXPECT_FALSE(w);
        EXPECT_NE(w.error.find(c.says), std::string::npos) << w.error;
        EXPECT_NE(w.error.find("prefs.json"), std::string::npos) << w.error;
        EXPECT_EQ(store.Read("prefs.json").data, "old and whole");
        // The exact list also proves that the unfinished temporary was cleaned up after the
        // failure.
        EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json"}));  // no temporary left
        ASSERT_TRUE(store.Write("prefs.json", "next"));  // the fault was for one write
        EXPECT_EQ(store.Read("prefs.json").data, "next");
    }
}

TEST_F(StorageFixture, AFolderInTheFilesPlaceFailsTheWriteAndTheRead) {
    FolderStorage store(folder);
    // The nested folder makes the obstacle non-empty, so replacing it would destroy something; the
    // check further down confirms that it is still there.
    std::filesystem::create_directories(folder / "prefs.json" / "inside");
    StorageResult w = store.Write("prefs.json", "text");
    EXPECT_FALSE(w);
    EXPECT_NE(w.error.find("cannot replace " + (folder / "prefs.json").string()), std::string::npos)
        << w.error;
    // Something exists under the name but is not a readable file, so the state is Failed rather
    // than Missing.
    StorageRead r = store.Read("prefs.json");
    EXPECT_EQ(r.state, StorageRead::State::Failed);
    EXPECT_NE(r.error.find("prefs.json"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json" / "inside"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(StorageFixture, AFailedPreferencesSaveIsReportedAndTheNextRunReadsTheLastGoodOne) {
    // Both runs are given the same folder, which is the only thing that carries the preferences
    // from one to the other.
    RunSettings settings{.storageFolder = folder};
    {
        HeadlessRun run(settings);
        Preferences::SetString("dataCreatePlayerObscured", R"({"currentLevel":2})");
        ASSERT_TRUE(Preferences::Save());
        Preferences::SetString("dataCreatePlayerObscured", R"({"currentLevel":3})");
        // Armed after the good save, so level 2 is on disk when the save of level 3 fails.
        run.Platform().Files().FailNextWrite(FolderStorage::Fault::Write);
        LogCapture log;
        EXPECT_FALSE(Preferences::Save());
        EXPECT_EQ(log.Count(LogLevel::Error, "Preferences: cannot write"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "prefs.json").string()));
        // Still in memory: the game can try again.
        EXPECT_EQ(Preferences::GetString("dataCreatePlayerObscured"), R"({"currentLevel":3})");
    }
    HeadlessRun run(settings);
    // Level 2 comes back, not 3: the failed save left the file whole, and stopping the first run
    // did not write the unsaved value either.
    EXPECT_EQ(Preferences::GetString("dataCreatePlayerObscured"), R"({"currentLevel":2})");
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(StorageFixture, ADamagedPreferencesFileIsKeptAsideUnderANameOfItsOwnEachTime) {
    // The headless wall clock stands still between runs here, so the stamps are equal.
    for (int round = 0; round < 2; ++round) {
        std::filesystem::create_directories(folder);
        FolderStorage(folder).Write("prefs.json", "damaged " + std::to_string(round));
        // Capturing must begin before the run is constructed, because the damaged file is found
        // and set aside while the run starts.
        LogCapture log;
        HeadlessRun run(RunSettings{.storageFolder = folder});
        EXPECT_EQ(log.Count(LogLevel::Error, "kept it as"), 1);
    }
    const auto files = Files();
    // Two files and no prefs.json: the damaged one is moved out of the way each time, not copied.
    ASSERT_EQ(files.size(), 2u);
    // The first round takes the plain stamped name. The second finds it occupied and adds "-2", so
    // the earlier file is not overwritten, as the contents below confirm.
    EXPECT_EQ(files[0], "prefs.json.bad-1735689600");
    EXPECT_EQ(files[1], "prefs.json.bad-1735689600-2");
    EXPECT_EQ(FolderStorage(folder).Read(files[0]).data, "damaged 0");
    EXPECT_EQ(FolderStorage(folder).Read(files[1]).data, "damaged 1");
}
