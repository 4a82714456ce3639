/*
 * Gathers what a run needs before its first scene and what it leaves at its end. Environment
 * variables and flags settle the language, the data folder and the content folder, and FirstScene
 * picks the scene to load. Runs that must not touch the player's save work on a copy in a
 * ScratchFolder. RunRecording captures the starting state when it is constructed and adds the
 * frame count and end state when saved. Failures the user can act on are raised as RunError.
 */
#include "app/GameRun.h"

#include <cctype>
#include <cstdlib>

#include <random>

#include "app/StateHash.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Storage.h"
#include "flow/GameManager.h"
#include "player/DataCreatePlayer.h"
#include "player/UtilityGame.h"

namespace harbour {

namespace {

using engine::SystemLanguage;

// Pairs a code, kept in lower case because LanguageForCode lowers its input before comparing, with
// the engine's language.
struct Code {
    const char* code;
    SystemLanguage language;
};
// In the order of the game's language list.
constexpr Code kCodes[] = {
    {"en", SystemLanguage::English},
    {"fr", SystemLanguage::French},
    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},
    {"zhcn", SystemLanguage::ChineseSimplified},
    {"zhtw", SystemLanguage::ChineseTraditional},
    {"ru", SystemLanguage::Russian},
    {"pt", SystemLanguage::Portuguese},
    {"id", SystemLanguage::Indonesian},
    {"sp", SystemLanguage::Spanish},
    {"vi", SystemLanguage::Vietnamese},
    {"th", SystemLanguage::Thai},
};

// Treats a variable that is set but empty as unset, so callers fall through to their next choice.
// The text belongs to the environment and must not be freed.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

// Ignores case, so "ZhCN" finds "zhcn". An unknown code gives an empty result, and the caller
// decides whether that is an error.
std::optional<SystemLanguage> LanguageForCode(std::string_view code) {
    std::string lower(code);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const Code& c : kCodes)
        if (lower == c.code) return c.language;
    // Spanish is "sp" in the game's list; the ISO code a player types finds it too.
    if (lower == "es") return SystemLanguage::Spanish;
    return std::nullopt;
}

// Joins the codes in table order with single spaces, for error messages. The "es" alias is not in
// the table and so is not listed.
std::string LanguageCodes() {
    std::string all;
    for (const Code& c : kCodes) {
        if (!all.empty()) all += ' ';
        all += c.code;
    }
    return all;
}

// The first non-empty variable decides, in the usual locale order: LC_ALL over LC_MESSAGES over
// LANG. A language outside the game's list, or a locale such as "C", gives English.
SystemLanguage LocaleLanguage() {
    const char* locale = Env("LC_ALL");
    if (!locale) locale = Env("LC_MESSAGES");
    if (!locale) locale = Env("LANG");
    if (!locale) return SystemLanguage::English;
    std::string_view l = locale;
    auto region = [&](std::string_view r) { return l.find(r) != std::string_view::npos; };
    // Cuts off region, encoding and modifier: "pt_BR.UTF-8" becomes "pt". With no separator the
    // whole text is kept.
    std::string_view lang = l.substr(0, l.find_first_of("_.@"));
    // Chinese needs more than the language part: "zh_TW.UTF-8" is Traditional through its region,
    // while "zh_CN" or a bare "zh" is Simplified. The search therefore runs over the full locale
    // text.
    if (lang == "zh")
        return region("_TW") || region("_HK") || region("_MO") || region("Hant")
                   ? SystemLanguage::ChineseTraditional
                   : SystemLanguage::ChineseSimplified;
    // Locales use ISO codes, so Spanish is "es" here and not the game's "sp".
    static constexpr std::pair<const char*, SystemLanguage> kIso[] = {
        {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
        {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"ru", SystemLanguage::Russian},    {"pt", SystemLanguage::Portuguese},
        {"id", SystemLanguage::Indonesian}, {"es", SystemLanguage::Spanish},
        {"vi", SystemLanguage::Vietnamese}, {"th", SystemLanguage::Thai},
    };
    for (auto& [iso, language] : kIso)
        if (lang == iso) return language;
    return SystemLanguage::English;
}

// Only works out the path; nothing is created here.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = Env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "harbour";
    if (const char* home = Env("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "harbour";
    throw RunError(
        "no place for the saved data: neither XDG_DATA_HOME nor HOME is set (give "
        "--data-dir DIR)");
}

// Tries up to 100 random names and stops at the first folder it creates itself. A non-empty `path`
// marks success.
ScratchFolder::ScratchFolder(const std::string& what) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100 && path.empty(); ++i) {
        auto p = base / ("harbour-" + what + "-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so another run's folder
        // is not adopted and the next name is tried.
        if (std::filesystem::create_directory(p, ec)) path = p;
    }
    if (path.empty())
        throw RunError("cannot make a temporary folder for the " + what + " in " + base.string());
}

// The error_code form keeps a failed removal from throwing out of the destructor.
ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// The caller owns the folder and must hold it for as long as the copy is in use, since destroying
// it deletes the files. Without a saved record the folder stays empty. If the write fails,
// unwinding removes the folder again.
std::unique_ptr<ScratchFolder> CopyOfSavedData(const std::filesystem::path& dataDir,
                                               const std::string& what) {
    auto scratch = std::make_unique<ScratchFolder>(what);
    engine::FolderStorage saved(dataDir);
    if (engine::StorageRead read = saved.Read(kSavedDataFile); read.Found()) {
        engine::FolderStorage copy(scratch->path);
        if (auto written = copy.Write(kSavedDataFile, read.data); !written)
            throw RunError(written.error);
    }
    return scratch;
}

// An empty path stands for the built-in content. A variable naming something other than a folder
// is an error, not a silent return to the built-in levels.
std::filesystem::path ContentRoot() {
    const char* dir = Env("HARBOUR_CONTENT");
    if (!dir) return {};
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw RunError(std::string("HARBOUR_CONTENT: '") + dir + "' is not a folder");
    return dir;
}

int SavedLevel() {
    DataCreatePlayer record = UtilityGame::LoadDataCreatePlayer();
    return record.currentLevel;
}

// Prefers Boot, then the level's own scene, then TestHarbour. With level 3 and no Boot scene it
// looks for "Level3".
std::string FirstScene(std::optional<int> level) {
    using engine::SceneManager;
    // The range is checked before StartAtLevel, so a bad number is not handed to the game manager.
    if (level && (*level < 1 || *level > UtilityGame::MaxLevel))
        throw RunError("no level " + std::to_string(*level) + " to play (the levels are 1 to " +
                       std::to_string(UtilityGame::MaxLevel) + ")");
    GameManager::StartAtLevel(level);
    if (SceneManager::Exists("Boot")) return "Boot";
    // The saved record is read only when no level was asked for and there is no Boot scene.
    const int n = level ? *level : SavedLevel();
    const std::string scene = "Level" + std::to_string(n);
    if (SceneManager::Exists(scene)) return scene;
    if (SceneManager::Exists("TestHarbour")) return "TestHarbour";
    throw RunError("no level to play: there is no scene '" + scene +
                   "' and no test level 'TestHarbour' in the content");
}

// Sets the device language in any case, but replaces the stored setting only if one exists;
// otherwise no setting is created.
void ApplyLanguage(SystemLanguage language) {
    engine::Device::Info().language = language;
    if (engine::Preferences::HasKey(UtilityGame::LanguageSetting))
        engine::Preferences::SetString(UtilityGame::LanguageSetting,
                                       std::string(engine::SystemLanguageName(language)));
}

// Whether the file was found is passed beside its data, so a missing save and an empty one reach
// the hash as different inputs.
std::uint64_t EndState(std::uint64_t sceneHash, engine::Storage& storage) {
    const engine::StorageRead saved = storage.Read(kSavedDataFile);
    return HashWithSavedData(sceneHash, saved.data, saved.Found());
}

// Construct it before play changes the save: the record keeps the stored data, screen and language
// as they are at this moment. An empty path leaves `recorder_` empty, which turns recording off.
RunRecording::RunRecording(std::string path, engine::Platform& platform, std::uint32_t seed,
                           engine::WallClock clock, std::optional<int> level)
    : path_(std::move(path)) {
    if (path_.empty()) return;
    InputRecord start;
    start.seed = seed;
    start.screen = platform.ScreenSize();
    start.density = platform.ScreenDensity();
    start.language = std::string(engine::SystemLanguageName(platform.Device().language));
    start.clock = clock;
    start.level = level;
    const engine::StorageRead saved = platform.GetStorage().Read(kSavedDataFile);
    if (saved.Found()) start.data = saved.data;
    recorder_.emplace(std::move(start));
}

// Does nothing when recording is off, so callers need not check. The frame count and end state are
// known only once the run is over, so they are filled in just before writing.
void RunRecording::Save(int frames, std::uint64_t endState) {
    if (!recorder_) return;
    recorder_->Record().frames = frames;
    recorder_->Record().endState = endState;
    try {
        recorder_->Record().Save(path_);
    } catch (const std::exception& e) {
        throw RunError(std::string("--record: ") + e.what());
    }
}

}  // namespace harbour
