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

    // Writes the whole store to disk; returns false (and logs why) if it could not.
    static bool Save();
    // Reads the store from disk, replacing what is in memory. A missing file is an empty store;
    // an unreadable one is kept aside as prefs.json.bad-<time> and the store starts empty.
    static void Load();
    static std::filesystem::path FilePath();
};

}  // namespace engine
