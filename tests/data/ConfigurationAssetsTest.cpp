// The configuration assets: the level table and the sound catalogue as the game ships them, and
// what their decoders do with sheets that are wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/LevelData.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "sound/SoundData.h"

namespace {

namespace fs = std::filesystem;

// A run over a content folder of its own, for sheets written by the test.
class ScratchContent : public testing::Test {
  protected:
    // The folder name joins the process id and the test name, so test processes running at once do
    // not share sheets. "Configuration" is made here because Write opens a file stream, which
    // creates no folders.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("harbour-config-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Configuration");
    }
    // Runs are locals of the test body, so they have ended by the time the folder is removed.
    void TearDown() override { fs::remove_all(root_); }
    // The path is relative to the content root. Binary mode keeps line ends and byte order marks
    // exactly as given, an existing sheet is replaced whole, and the temporary stream closes at
    // the end of the statement, so a load that follows reads the full text.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    engine::RunSettings Settings() {
        engine::RunSettings s;
        s.contentRoot = root_;
        return s;
    }
    fs::path root_;
};

TEST(ConfigurationAssets, TheLevelTableHasEveryLevelTheProgressionReaches) {
    engine::HeadlessRun run;
    auto data = engine::Assets::Load<LevelData>("Configuration/LevelData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelElements.size(), 6u);
    for (int level = 1; level <= 6; ++level) {
        // Level n must sit at index n - 1, so the order of the rows is checked too; level 6 reads
        // element 5, the last one the size check above allows.
        const LevelElement& e = data->levelElements[static_cast<std::size_t>(level - 1)];
        EXPECT_EQ(e.level, level);
        EXPECT_GT(e.numberRequire, 0) << "level " << level;
    }
}

TEST(ConfigurationAssets, TheSoundCatalogueListsEverySoundCueOnce) {
    engine::HeadlessRun run;
    engine::LogCapture log;
    auto data = engine::Assets::Load<SoundData>("Configuration/SoundData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->soundElements.size(), 7u);
    for (int cue = 0; cue < 7; ++cue) {
        const SoundElement& e = data->soundElements[static_cast<std::size_t>(cue)];
        // The index must equal the enum value. With exactly 7 elements this proves that cues 0 to
        // 6 each appear once, in enum order.
        EXPECT_EQ(static_cast<int>(e.soundName), cue);
        EXPECT_EQ(e.audioType, Velkor::Sound::Audio::AudioType::Sound);
        // Stricter than the decoder, which takes a volume of 0 without a warning: a shipped cue
        // has to be audible.
        EXPECT_GT(e.volume, 0.0f);
        EXPECT_LE(e.volume, 1.0f);
        // Every cue names its clip: it is either there or reported by path.
        if (!e.clip) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Sounds/")) << cue;
        }
    }
    // A missing clip is only a warning, so the test passes without the sound files, while any
    // error logged during the load fails it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(ConfigurationAssets, ANewSoundElementPlaysOnceAtFullVolumeWithoutFades) {
    // No initialiser is given, so the values checked are the defaults that the types set
    // themselves. A short row shows them as well: "4" alone in a level sheet loads with
    // numberRequire 0.
    const SoundElement e;
    EXPECT_EQ(e.soundName, SoundName::Coin);
    EXPECT_EQ(e.audioType, Velkor::Sound::Audio::AudioType::Music);
    EXPECT_EQ(e.clip, nullptr);
    EXPECT_EQ(e.volume, 1.0f);
    EXPECT_FALSE(e.loop);
    EXPECT_FALSE(e.persist);
    EXPECT_EQ(e.fadeInSeconds, 0.0f);
    EXPECT_EQ(e.fadeOutSeconds, 0.0f);
    const LevelElement l;
    EXPECT_EQ(l.level, 0);
    EXPECT_EQ(l.numberRequire, 0);
}

// Sorting by level would put 8 at index 1, and merging duplicates would leave two elements, so
// either change fails here. The sheet also uses "\r\n" line ends, which must not spoil the last
// cell of a row.
TEST_F(ScratchContent, TheLevelTableKeepsAuthoredOrderAndDuplicates) {
    Write("Configuration/LevelData.csv", "level,number_require\r\n2,9\r\n1,4\r\n1,8\r\n");
    engine::HeadlessRun run(Settings());
    auto data = engine::Assets::Load<LevelData>("Configuration/LevelData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelElements.size(), 3u);
    EXPECT_EQ(data->levelElements[1].numberRequire, 4);  // the first element for level 1
    EXPECT_EQ(data->levelElements[2].numberRequire, 8);
}

TEST_F(ScratchContent, ASheetSavedWithAByteOrderMarkReadsAsOneWithout) {
    // Left in place, the three mark bytes would become part of the first header cell, which would
    // then not match "level". The literal works because "l" is no hex digit; a header starting
    // with a to f would be swallowed by the \xBF escape.
    Write("Configuration/LevelData.csv", "\xEF\xBB\xBFlevel,number_require\n1,3\n");
    engine::HeadlessRun run(Settings());
    auto data = engine::Assets::Load<LevelData>("Configuration/LevelData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelElements.size(), 1u);
    EXPECT_EQ(data->levelElements[0].numberRequire, 3);
}

// Header cells are matched strictly here: "Level" with a capital is refused, and a missing column
// is reported under its field name, numberRequire for number_require. Load answers null in each
// case instead of throwing.
TEST_F(ScratchContent, SheetsTheReaderRefusesAreNoneAndTheLogNamesPathAndFault) {
    struct Case {
        const char* path;
        const char* text;
        const char* fault;
    } cases[] = {
        {"Configuration/LevelData", "Level,number_require\n1,3\n", "Key is not valid: Level"},
        {"Configuration/LevelData", "level\n1\n", "Key is not exist: numberRequire"},
        {"Configuration/LevelData", "level,number_require\n1,three\n", "\"three\""},
        {"Configuration/SoundData",
         "sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds\nCoin\n",
         "Key is not exist: fadeOutSeconds"},
        {"Configuration/SoundData",
         "sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds,fade_out_seconds\n"
         "Gong,Sound,,1,false,false,0,0\n",
         "\"Gong\""},
    };
    for (const Case& c : cases) {
        Write(std::string(c.path) + ".csv", c.text);
        engine::HeadlessRun run(Settings());
        // Errors are expected here, so echo is off until the end of the pass. Only EXPECT checks
        // stand in between, because an ASSERT would leave the test before echo is turned on again.
        engine::Logger::SetEcho(false);
        engine::LogCapture log;
        const bool level = std::string(c.path).find("Level") != std::string::npos;
        const bool loaded = level ? engine::Assets::Load<LevelData>(c.path) != nullptr
                                  : engine::Assets::Load<SoundData>(c.path) != nullptr;
        EXPECT_FALSE(loaded) << c.text;
        bool named = false;
        // Path and fault must stand in the same error line; two separate searches would also
        // accept them spread over two lines.
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Error &&
                line.message.find(c.path) != std::string::npos &&
                line.message.find(c.fault) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << "no error line with '" << c.path << "' and '" << c.fault << "'";
        engine::Logger::SetEcho(true);
    }
}

// Rows that load but cannot be meant are kept as authored and warned about with the sheet's
// path and line; a sheet without such rows loads without a warning.
TEST_F(ScratchContent, RowsThatLoadButCannotBeMeantAreWarnedAboutWithPathAndLine) {
    const std::string kSoundHeader =
        "sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds,fade_out_seconds\n";
    // The texts in warnings may be any part of a line, and elements counts the rows that survive,
    // not the rows written.
    struct Case {
        const char* name;
        const char* asset;
        std::string text;
        std::vector<std::string> warnings;  // each must appear in one warning line
        std::size_t elements;
    };
    const Case cases[] = {
        {"sound levels", "LevelData", "level,number_require\n1,3\n2,4\n", {}, 2},
        {"empty first cell",
         "LevelData",
         "level,number_require\n1,3\n\n,5\n2,4\n",
         {"LevelData: Configuration/LevelData.csv:4: the first cell is empty, so the row is not "
          "read (it holds ',5')"},
         2},
        {"no boat required",
         "LevelData",
         "level,number_require\n1,3\n2,0\n3,-2\n4\n",
         {"LevelData: Configuration/LevelData.csv:3: numberRequire is 0 for level 2",
          "Configuration/LevelData.csv:4: numberRequire is -2 for level 3",
          "Configuration/LevelData.csv:5: numberRequire is 0 for level 4"},
         4},
        {"sound volumes",
         "SoundData",
         kSoundHeader + "Coin,Sound,,1,false,false,0,0\nWin,Sound,,0,false,false,0,0\n",
         {},
         2},
        {"volume out of range",
         "SoundData",
         kSoundHeader + "Coin,Sound,,1.5,false,false,0,0\n\nWin,Sound,,-0.25,false,false,0,0\n"
                        ",Sound,,1,false,false,0,0\n",
         {"SoundData: Configuration/SoundData.csv:2: volume is 1.5; a volume runs from 0 to 1",
          "SoundData: Configuration/SoundData.csv:4: volume is -0.25",
          "SoundData: Configuration/SoundData.csv:5: the first cell is empty"},
         2},
    };
    for (const Case& c : cases) {
        Write("Configuration/" + std::string(c.asset) + ".csv", c.text);
        engine::HeadlessRun run(Settings());
        engine::Logger::SetEcho(false);
        engine::LogCapture log;
        const std::string path = "Configuration/" + std::string(c.asset);
        std::size_t elements = 0;
        if (std::string(c.asset) == "LevelData") {
            auto data = engine::Assets::Load<LevelData>(path);
            ASSERT_NE(data, nullptr) << c.name;
            elements = data->levelElements.size();
        } else {
            auto data = engine::Assets::Load<SoundData>(path);
            ASSERT_NE(data, nullptr) << c.name;
            elements = data->soundElements.size();
        }
        EXPECT_EQ(elements, c.elements) << c.name;
        // The exact count catches warnings that no case lists, which the search below would miss.
        // An empty list therefore demands silence, as for a volume of 0 or an empty clip cell.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), static_cast<int>(c.warnings.size()))
            << c.name;
        for (const std::string& w : c.warnings)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w)) << c.name << ": " << w;
        engine::Logger::SetEcho(true);
    }
}

// Which cuts load is left open, since many are valid sheets, such as one that ends after a
// complete row. Required is only that Load returns, and that null comes with an error naming the
// path.
TEST_F(ScratchContent, EveryTruncationOfTheShippedSheetsLoadsOrFailsCleanly) {
    for (const char* name : {"LevelData", "SoundData"}) {
        std::ifstream in(
            fs::path(HARBOUR_CONTENT_DIR) / "Configuration" / (std::string(name) + ".csv"),
            std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string sheet((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty, and the loop would then try nothing
        // but the empty sheet.
        ASSERT_FALSE(sheet.empty()) << name;
        // Both ends are included: n = 0 writes an empty sheet and n = size the whole one, so a
        // sheet of 100 bytes gives 101 loads, each in a run of its own.
        for (std::size_t n = 0; n <= sheet.size(); n += 1) {
            Write("Configuration/" + std::string(name) + ".csv", sheet.substr(0, n));
            engine::HeadlessRun run(Settings());
            engine::Logger::SetEcho(false);
            engine::LogCapture log;
            const std::string path = std::string("Configuration/") + name;
            const bool loaded = std::string(name) == "LevelData"
                                    ? engine::Assets::Load<LevelData>(path) != nullptr
                                    : engine::Assets::Load<SoundData>(path) != nullptr;
            // A failed load always says so, with the path.
            if (!loaded) {
                EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path)) << name << " cut at " << n;
            }
            engine::Logger::SetEcho(true);
        }
    }
}

}  // namespace
