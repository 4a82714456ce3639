// The preferences store: typed values with defaults, a warning for a text read as a number, an
// atomic save that a new run (or Load) reads back, and a damaged file kept aside.
#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Logger.h"

using namespace engine;

namespace {

// A storage folder that outlives single runs, so a second run can read what the first saved.
struct TempFolder {
    std::filesystem::path folder;
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's folders.
    TempFolder() {
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() /
                 ("harbour-prefs-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder);
    }
    // The error_code overload reports a failure without throwing, which matters in a destructor.
    // The tests declare the folder before the run, so the run has ended by the time the folder is
    // removed.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    RunSettings Settings() const { return RunSettings{.storageFolder = folder}; }
    // Directory iteration has no specified order, so the names are sorted to make them comparable
    // with a fixed list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The stream is a temporary that is flushed and closed at the end of the statement, so a run
    // created afterwards finds the complete text.
    void Write(const std::string& text) const { std::ofstream(folder / "prefs.json") << text; }
};

}  // namespace

TEST(Preferences, ValuesReadBackByTypeAndAbsentKeysGiveTheirDefaults) {
    HeadlessRun run;
    EXPECT_EQ(Preferences::GetString("LanguageSetting"), "");
    EXPECT_EQ(Preferences::GetString("LanguageSetting", "English"), "English");
    // Comparing floats for equality is sound here: the default must come back untouched, and 0.25
    // has an exact binary form.
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic", 0.8f), 0.8f);
    EXPECT_EQ(Preferences::GetInt("level", 1), 1);
    EXPECT_FALSE(Preferences::HasKey("VolumeMusic"));

    Preferences::SetString("LanguageSetting", "French");
    Preferences::SetFloat("VolumeMusic", 0.25f);
    Preferences::SetInt("level", 4);
    EXPECT_EQ(Preferences::GetString("LanguageSetting", "English"), "French");
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic", 0.8f), 0.25f);
    EXPECT_EQ(Preferences::GetInt("level", 1), 4);
    EXPECT_EQ(Preferences::GetFloat("level"), 4.0f);  // a whole number reads as a float too
    EXPECT_TRUE(Preferences::HasKey("VolumeMusic"));

    Preferences::SetString("LanguageSetting", "");  // an empty text is a value, not an absence
    EXPECT_EQ(Preferences::GetString("LanguageSetting", "English"), "");
    Preferences::DeleteKey("LanguageSetting");
    EXPECT_EQ(Preferences::GetString("LanguageSetting", "English"), "English");
    // Deleting a key that does not exist is allowed and does nothing.
    Preferences::DeleteKey("never there");
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("level"));
}

TEST(Preferences, ATextThatIsNotANumberReadsAsTheDefaultWithAWarningNamingTheKey) {
    HeadlessRun run;
    // The whole text has to be a number: a trailing letter, a leading blank or a decimal comma is
    // enough to refuse it. "0.5x" must not be read as 0.5.
    for (const char* text : {"loud", "", "0.5x", " 0.5", "1,5"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        // A fresh capture in each round starts the counts below from zero.
        LogCapture log;
        Preferences::SetString("VolumeSoundFx", text);
        EXPECT_EQ(Preferences::GetFloat("VolumeSoundFx", 0.75f), 0.75f);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'VolumeSoundFx'"));
        EXPECT_EQ(Preferences::GetInt("VolumeSoundFx", 3), 3);
        // The count is now 2 because the integer read warns as well: a key is reported each time
        // it is read as a number, not just the first time.
        EXPECT_EQ(log.Count(LogLevel::Warning, "'VolumeSoundFx'"), 2);
        EXPECT_EQ(Preferences::GetString("VolumeSoundFx"), text);  // the text itself is kept
    }
    LogCapture log;
    Preferences::SetString("VolumeSoundFx", "0.5");
    EXPECT_EQ(Preferences::GetFloat("VolumeSoundFx", 1),
              0.5f);  // a text that is a number reads as one
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(Preferences, SavedValuesComeBackInTheNextRunAndThroughLoad) {
    TempFolder storage;
    // One third has no exact binary or short decimal form, so it only survives the file if enough
    // digits are written.
    const float third = 1.0f / 3.0f;
    {
        // The inner block ends the first run before the second one starts, so the values can only
        // pass between them through the folder.
        HeadlessRun run(storage.Settings());
        // The value is itself JSON with quotes, backslashes and a non-ASCII letter, so it has to
        // be escaped correctly inside the store's own file.
        Preferences::SetString("dataCreatePlayerObscured",
                               R"({"level":3,"name":"Ünal \"the\" sailor"})");
        Preferences::SetFloat("VolumeMusic", third);
        // A number this small would turn into 0 if it were written with a fixed count of decimals.
        Preferences::SetFloat("tiny", 1e-30f);
        Preferences::SetInt("big", std::numeric_limits<int>::min());
        Preferences::SetString("LanguageSetting", "ChineseSimplified");
        ASSERT_TRUE(Preferences::Save());
        Preferences::SetString("LanguageSetting", "not saved");
        Preferences::SetInt("unsaved", 1);
        // Load replaces what is in memory: the changed language goes back to its saved value, and
        // the key that was never saved disappears.
        Preferences::Load();  // back to what is on disk
        EXPECT_EQ(Preferences::GetString("LanguageSetting"), "ChineseSimplified");
        EXPECT_FALSE(Preferences::HasKey("unsaved"));
        Preferences::SetInt("unsaved", 1);  // never saved: gone with the run
    }
    HeadlessRun run(storage.Settings());
    EXPECT_EQ(Preferences::GetString("dataCreatePlayerObscured"),
              R"({"level":3,"name":"Ünal \"the\" sailor"})");
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic"), third);  // every bit of it
    EXPECT_EQ(Preferences::GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(Preferences::GetInt("big"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetString("LanguageSetting"), "ChineseSimplified");
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
}

TEST(Preferences, SavingWritesOneFileAndLeavesNoTemporaryBehind) {
    TempFolder storage;
    HeadlessRun run(storage.Settings());
    EXPECT_TRUE(storage.Files().empty());  // nothing is written until asked
    Preferences::SetInt("level", 2);
    ASSERT_TRUE(Preferences::Save());
    // The complete listing is compared, so a temporary file left over from the save would show up
    // as a second name.
    EXPECT_EQ(storage.Files(), (std::vector<std::string>{"prefs.json"}));
    EXPECT_EQ(Preferences::FilePath(), storage.folder / "prefs.json");
    Preferences::SetInt("level", 3);
    ASSERT_TRUE(Preferences::Save());  // replaces the old file
    EXPECT_EQ(storage.Files(), (std::vector<std::string>{"prefs.json"}));
    // Without this reload the check below would only read the value still in memory and would say
    // nothing about the replaced file.
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("level"), 3);
}

TEST(Preferences, ValuesThatAreNotPlainNumbersOrTextDoNotSpoilTheRestOfTheStore) {
    TempFolder storage;
    {
        HeadlessRun run(storage.Settings());
        // JSON has no notation for infinities or NaN, and the byte 0xff never occurs in valid
        // UTF-8. Each could make the file unwritable or unreadable and take the ordinary French
        // entry down with it.
        Preferences::SetFloat("infinite", std::numeric_limits<float>::infinity());
        Preferences::SetFloat("below", -std::numeric_limits<float>::infinity());
        Preferences::SetFloat("undefined", std::nanf(""));
        Preferences::SetString("name", "bad \xff byte");
        Preferences::SetString("LanguageSetting", "French");
        LogCapture log;
        EXPECT_TRUE(Preferences::Save());
    }
    // The capture has to exist before the run, because the file is read while the run starts up
    // and an error would be logged then.
    LogCapture log;
    HeadlessRun run(storage.Settings());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Preferences::GetString("LanguageSetting"), "French");
    EXPECT_EQ(Preferences::GetFloat("infinite"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Preferences::GetFloat("below"), -std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("undefined")));
    // Only the key is required to survive; the test leaves open what becomes of the invalid byte
    // in its text.
    EXPECT_TRUE(Preferences::HasKey("name"));
    // A file judged damaged would have been renamed with a .bad- suffix, so this listing also
    // shows that the saved file was accepted.
    EXPECT_EQ(storage.Files(), (std::vector<std::string>{"prefs.json"}));
}

TEST(Preferences, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The samples fail at different depths: two do not parse at all, one parses but lacks the
    // values, and two have an entry that cannot be understood. A single bad entry condemns the
    // whole file.
    const char* damaged[] = {
        "{ \"version\": 1, \"values\": { \"level\": ",  // cut short
        "not json at all",
        "{ \"version\": 1 }",                                           // no values
        "{ \"version\": 1, \"values\": { \"level\": { \"q\": 1 } } }",  // a value of no known type
        "{ \"version\": 1, \"values\": { \"level\": { \"i\": \"three\" } } }",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempFolder storage;
        storage.Write(text);
        // Created before the run, since the damage is found and logged during start-up.
        LogCapture log;
        HeadlessRun run(storage.Settings());
        EXPECT_FALSE(Preferences::HasKey("level"));
        ASSERT_EQ(log.Count(LogLevel::Error, "prefs.json"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "started empty"));
        auto files = storage.Files();
        // Exactly one file means that the damaged one was renamed, not copied. The ASSERT also
        // guards the indexing that follows.
        ASSERT_EQ(files.size(), 1u);
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix. What follows the prefix is left open.
        EXPECT_EQ(files[0].rfind("prefs.json.bad-", 0), 0u) << files[0];
        std::ifstream kept(storage.folder / files[0]);
        std::stringstream ss;
        ss << kept.rdbuf();
        EXPECT_EQ(ss.str(), text);  // kept as it was, for whoever wants to look
        // The store works on from empty, and a save makes a good file again.
        Preferences::SetInt("level", 5);
        ASSERT_TRUE(Preferences::Save());
        // Reading back from disk shows that the new prefs.json is valid and that the file set
        // aside does not get in the way.
        Preferences::Load();
        EXPECT_EQ(Preferences::GetInt("level"), 5);
    }
}

TEST(Preferences, ASaveThatCannotBeWrittenSaysWhyAndReturnsFalse) {
    TempFolder storage;
    // A regular file takes the place of the folder, so no directory can be made there and nothing
    // can be opened below it.
    const auto blocked = storage.folder / "not-a-folder";
    std::ofstream(blocked) << "a file where the storage folder should be";
    LogCapture log;
    HeadlessRun run(RunSettings{.storageFolder = blocked});
    Preferences::SetInt("level", 2);
    EXPECT_FALSE(Preferences::Save());
    // The capture was running before the run began, so a count of 1 means that only the failed
    // save reports this error, not the start-up.
    EXPECT_EQ(log.Count(LogLevel::Error, "Preferences: cannot"), 1);
    EXPECT_EQ(Preferences::GetInt("level"), 2);  // still in memory
}
