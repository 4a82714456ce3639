#pragma once
// GameRun: what every front-end does the same way when it starts the game, so that a window, a
// headless run and a replay begin alike: where the saved data lives, which language the device
// reports, which scene comes first, and how a run's end is fingerprinted.
//
// The first scene: the boot scene "Boot" when it exists, which brings the services up and loads
// the record's level; a level asked for (--level) is the record's level for the run, so it starts
// as it would for a player who had reached it, and a win saves the level after it. Content
// without a boot starts at the scene of that level, or of the saved one ("Level" + n); while the
// levels are not built, at the test level "TestHarbour". A content folder with none of these is
// an error that names what was looked for.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/InputRecord.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"

namespace engine {
class Platform;
class Storage;
}  // namespace engine

namespace harbour {

// A run could not start or finish as asked; the message says why (exit status 1).
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The language codes --language takes, as the game's language list prefixes them, in any case;
// "es" is Spanish as well as the list's "sp".
std::optional<engine::SystemLanguage> LanguageForCode(std::string_view code);
std::string LanguageCodes();  // "en fr ja ..." for messages

// The device language of the user's locale ($LC_ALL, $LC_MESSAGES, $LANG: "fr_FR.UTF-8" is
// French); English when none is set or the language is not one the game offers.
engine::SystemLanguage LocaleLanguage();

// $XDG_DATA_HOME/harbour, else $HOME/.local/share/harbour. Raises RunError when neither is set.
std::filesystem::path DefaultDataDir();

// A folder of its own under the system's temporary folder ("harbour-<what>-<random>"), removed
// with everything in it when this object goes. Raises RunError when none can be made.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& what);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

// A scratch folder holding a copy of the saved data in `dataDir` (none there: an empty folder),
// for a run that must see the player's record but leave it as it was. Raises RunError when the
// copy cannot be written.
std::unique_ptr<ScratchFolder> CopyOfSavedData(const std::filesystem::path& dataDir,
                                               const std::string& what);

// The content folder: $HARBOUR_CONTENT when set (a development override), else the built-in one
// (empty: the engine's default). Raises RunError when the override is not a folder.
std::filesystem::path ContentRoot();

// The preferences file's name inside the data folder.
inline constexpr const char* kSavedDataFile = engine::Preferences::kFileName;

// ---- inside a run (after engine::Engine::Start)

// The scene to load first (see the top of this file), having asked the game to start at `level`
// when one is given. Raises RunError when there is none.
std::string FirstScene(std::optional<int> level);
// The level the saved record is at (1 for a new player).
int SavedLevel();
// --language for this run: the device reports the language, and a language the player chose
// earlier (the stored "LanguageSetting") is replaced by it, so the choice holds as a setting made
// in the game would.
void ApplyLanguage(engine::SystemLanguage language);

// The end state of a run (StateHash): the scene's hash with the saved preferences file in
// `storage` folded in.
std::uint64_t EndState(std::uint64_t sceneHash, engine::Storage& storage);

// ---- the input record of a run (--record), alike for every front-end

// Begun before the engine starts, from what the run starts with: `seed`, the platform's screen,
// device language and saved data, the wall clock `clock` and the level asked for. The platform
// hands its frames to Recorder(); Save writes the file once the run is over. Nothing is recorded
// when `path` is empty.
class RunRecording {
  public:
    RunRecording(std::string path, engine::Platform& platform, std::uint32_t seed,
                 engine::WallClock clock, std::optional<int> level);

    // Null when nothing is recorded.
    InputRecorder* Recorder() { return recorder_ ? &*recorder_ : nullptr; }
    // Writes the record of a run that stepped `frames` frames and ended at `endState`. Raises
    // RunError naming --record when the file cannot be written.
    void Save(int frames, std::uint64_t endState);

  private:
    std::string path_;
    std::optional<InputRecorder> recorder_;
};

}  // namespace harbour
