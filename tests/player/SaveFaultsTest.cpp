// The saved record under faults of its file, through the real save path (the record under its
// key, the preferences store, its file in the run's storage folder): a bad entry among good
// ones, a file from a newer version, a file that cannot be read, a damaged file that cannot be
// kept aside, and the temporary files of saves that were killed. In every case the last good
// record survives, on disk or in the store.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

namespace fs = std::filesystem;

namespace {

DataCreatePlayer GoodRecord() {
    DataCreatePlayer r;
    r.createdTimestamp = 1700000123;
    r.currentLevel = 4;
    r.numberAds = 2;
    r.inventoryNew.resources = {{TypeResources::Resources, 0, 150}};
    return r;
}

// A storage folder that outlives single runs; the first run saves the good record into it.
struct SavedFolder {
    fs::path folder;
    SavedFolder() {
        std::random_device rd;
        folder = fs::temp_directory_path() /
                 ("harbour-savefaults-" + std::to_string(rd()) + std::to_string(rd()));
        engine::HeadlessRun run(Settings());
        UtilityGame::SaveUserData(GoodRecord());
        engine::Preferences::SetString(UtilityGame::LanguageSetting, "French");
        engine::Preferences::SetFloat(UtilityGame::VolumeMusic, 0.25f);
        EXPECT_TRUE(engine::Preferences::Save());
    }
    ~SavedFolder() {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(folder, ec);
    }
    engine::RunSettings Settings() const { return {.storageFolder = folder}; }
    fs::path File() const { return folder / "prefs.json"; }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Write(const std::string& text) const {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    }
};

std::string WithEntry(const std::string& file, const std::string& key, const std::string& entry) {
    engine::Json doc = engine::Json::parse(file);
    std::string text = doc.dump();
    // Inserted as text, so that the entry can be anything JSON can hold.
    const std::string values = "\"values\":{";
    text.insert(text.find(values) + values.size(), "\"" + key + "\":" + entry + ",");
    return text;
}

}  // namespace

// One bad entry is left out with a warning naming its key; the record and the other values are
// read, and the next save writes them all again.
TEST(SaveFaults, ABadEntryAmongGoodOnesIsLeftOutAndTheRestKept) {
    const char* entries[] = {
        R"({"i": 1.5})",
        R"({"i": 4294967296})",
        R"({"i": -2147483649})",
        R"({"f": 1e300})",
        R"({"f": "loud"})",
        R"({"s": 7})",
        R"({"q": 1})",
        R"("plain text")",
        R"([1, 2])",
        R"({"i": {"deep": [1, {"x": null}]}})",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        SavedFolder saved;
        saved.Write(WithEntry(saved.Read(), "level", entry));
        engine::LogCapture log;
        engine::HeadlessRun run(saved.Settings());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'level'"), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        EXPECT_FALSE(engine::Preferences::HasKey("level"));
        EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), GoodRecord());
        EXPECT_EQ(engine::Preferences::GetString(UtilityGame::LanguageSetting), "French");
        EXPECT_EQ(engine::Preferences::GetFloat(UtilityGame::VolumeMusic), 0.25f);
        EXPECT_TRUE(fs::exists(saved.File()));  // the file is read, not put aside
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Load();
        EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), GoodRecord());
    }
}

// A file written by a newer version is not read and never saved over: the game runs on a new
// record, and a later version finds its file as it left it.
TEST(SaveFaults, AFileFromANewerVersionIsKeptAndNotSavedOver) {
    SavedFolder saved;
    engine::Json doc = engine::Json::parse(saved.Read());
    doc["version"] = 2;
    doc["values"]["future"] = {{"z", {1, 2, 3}}};
    const std::string newer = doc.dump();
    saved.Write(newer);
    engine::LogCapture log;
    engine::HeadlessRun run(saved.Settings());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "newer version"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "file version 2"));
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), DataCreatePlayer());
    UtilityGame::SaveUserData(DataCreatePlayer());
    EXPECT_FALSE(engine::Preferences::Save());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "not saving over"), 1);
    EXPECT_EQ(saved.Read(), newer);
}

// Only a file that is not there is "nothing saved". One that cannot be read (a folder in its
// place, a link that leads nowhere readable, no permission) is left as it is, the run starts
// empty, and no save of the run replaces it; the next run that can read it finds the record.
TEST(SaveFaults, AFileThatCannotBeReadIsNotTakenAsNothingSavedNorSavedOver) {
    struct Case {
        const char* name;
        std::function<void(const SavedFolder&)> spoil, mend;
    };
    std::vector<Case> cases = {
        {"a folder in its place",
         [](const SavedFolder& s) {
             fs::rename(s.File(), s.folder / "kept.json");
             fs::create_directory(s.File());
         },
         [](const SavedFolder& s) {
             fs::remove(s.File());
             fs::rename(s.folder / "kept.json", s.File());
         }},
        {"a link that loops",
         [](const SavedFolder& s) {
             fs::rename(s.File(), s.folder / "kept.json");
             fs::create_symlink("prefs.json", s.File());
         },
         [](const SavedFolder& s) {
             fs::remove(s.File());
             fs::rename(s.folder / "kept.json", s.File());
         }},
    };
    // Permissions do not stop the superuser, so this case only runs for another user.
    if (::geteuid() != 0)
        cases.push_back({"no read permission",
                         [](const SavedFolder& s) { ::chmod(s.File().c_str(), 0); },
                         [](const SavedFolder& s) { ::chmod(s.File().c_str(), 0600); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedFolder saved;
        c.spoil(saved);
        {
            engine::LogCapture log;
            engine::HeadlessRun run(saved.Settings());
            EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot read"), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "this run saves nothing over it"));
            EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), DataCreatePlayer());
            UtilityGame::SaveUserData(DataCreatePlayer());
            EXPECT_FALSE(engine::Preferences::Save());
            EXPECT_EQ(log.Count(engine::LogLevel::Error, "not saving over"), 1);
        }
        c.mend(saved);
        engine::HeadlessRun again(saved.Settings());
        EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), GoodRecord());
    }
}

// A damaged file whose copy cannot be written is said to stay where it is (not to have been
// kept), and the run saves nothing over it.
TEST(SaveFaults, ADamagedFileThatCannotBeKeptAsideStaysAndIsNotSavedOver) {
    SavedFolder saved;
    const std::string damaged = saved.Read().substr(0, 40);
    saved.Write(damaged);
    engine::HeadlessRun run(saved.Settings());  // keeps a copy of it aside and starts empty
    saved.Write(damaged);
    engine::LogCapture log;
    run.Platform().Files().FailNextWrite(engine::FolderStorage::Fault::Open);
    engine::Preferences::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not keep it aside"), 1);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "kept it as"));
    EXPECT_FALSE(engine::Preferences::Save());
    EXPECT_EQ(saved.Read(), damaged);
}

// Saves killed between the temporary file and the rename leave "prefs.json.tmp-<pid>"; the next
// start removes those of processes that are gone, and keeps a live process's and anything else.
TEST(SaveFaults, TemporaryFilesOfKilledSavesAreSweptAtTheStart) {
    SavedFolder saved;
    std::vector<fs::path> stale;
    for (int i = 0; i < 3; ++i) {
        pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);  // a process that is gone
        stale.push_back(saved.folder / ("prefs.json.tmp-" + std::to_string(child)));
        std::ofstream(stale.back()) << saved.Read().substr(0, 20);
    }
    const fs::path live = saved.folder / ("prefs.json.tmp-" + std::to_string(::getppid()));
    const fs::path other = saved.folder / "prefs.json.tmp-notes";
    std::ofstream(live) << "x";
    std::ofstream(other) << "x";
    engine::LogCapture log;
    engine::HeadlessRun run(saved.Settings());
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "removed 3 temporary file"));
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), GoodRecord());
}

// The store's folder and files are the player's alone.
TEST(SaveFaults, TheFolderAndFilesAreReadableByTheirOwnerOnly) {
    SavedFolder saved;
    EXPECT_EQ(fs::status(saved.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(saved.File()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}
