#pragma once
// Preferences: texts, floats and integers under keys, with defaults, kept in memory and written
// to one file by an explicit Save. The file is prefs.json in the platform's storage (Storage.h),
// whose writes are atomic, so a crash leaves either the old file or the new one; it is read when
// a run starts.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
  public:
    // The file's name in the platform's storage.
    static constexpr const char* kFileName = "prefs.json";

    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    // A stored text that is not a number reads as the default, with a warning naming the key.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the whole store to disk; returns false (and logs why) if it could not, or if this
    // run must not replace the file (see Load). A failure is logged once per cause: saves that
    // keep failing for the same reason (a full disk) add no lines until one succeeds or the
    // reason changes.
    static bool Save();
    // Why the last Save of this run failed; empty when it succeeded or none was made. Kept after
    // the run stops, until the next one starts, so a front-end can report the run's last save.
    static const std::string& LastSaveError();
    // Reads the store from disk (simdjson), replacing what is in memory, after removing the
    // temporary files of saves that were killed. Only a missing file is an empty store:
    //   - a value of a bad shape (a fraction or a number beyond 32 bits as an integer, a float
    //     beyond the float range, no known type) is left out with a warning naming its key;
    //   - a file that is not JSON of the expected shape ("values" an object) is kept aside as
    //     prefs.json.bad-<time> and the store starts empty; if no copy can be kept, the file
    //     stays and this run saves nothing over it;
    //   - a file that cannot be read (no permission, a folder in its place, an I/O error), or one
    //     whose "version" is newer than this game's, stays as it is: the store starts empty and
    //     this run saves nothing over it.
    static void Load();
    static std::filesystem::path FilePath();
};

}  // namespace engine
