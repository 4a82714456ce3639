/*
 * Translates device languages to and from text through one table indexed by the enum's value, and
 * answers device queries from the record held by the current run's platform. Nothing is cached
 * here: each query goes through Info, which asks the current World again, so a run must exist
 * before any of them is called.
 */
#include "engine/Device.h"

#include <charconv>

#include "engine/Platform.h"
#include "engine/World.h"

namespace engine {

namespace {
// The position in this table is the enum value, so both must change together: kNames[10] is
// English because SystemLanguage::English is 10. An entry added to only one of them would shift
// the spellings after it.
constexpr std::string_view kNames[] = {"Afrikaans",
                                       "Arabic",
                                       "Basque",
                                       "Belarusian",
                                       "Bulgarian",
                                       "Catalan",
                                       "Chinese",
                                       "Czech",
                                       "Danish",
                                       "Dutch",
                                       "English",
                                       "Estonian",
                                       "Faroese",
                                       "Finnish",
                                       "French",
                                       "German",
                                       "Greek",
                                       "Hebrew",
                                       "Hungarian",
                                       "Icelandic",
                                       "Indonesian",
                                       "Italian",
                                       "Japanese",
                                       "Korean",
                                       "Latvian",
                                       "Lithuanian",
                                       "Norwegian",
                                       "Polish",
                                       "Portuguese",
                                       "Romanian",
                                       "Russian",
                                       "SerboCroatian",
                                       "Slovak",
                                       "Slovenian",
                                       "Spanish",
                                       "Swedish",
                                       "Thai",
                                       "Turkish",
                                       "Ukrainian",
                                       "Vietnamese",
                                       "ChineseSimplified",
                                       "ChineseTraditional",
                                       "Unknown"};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    int v = static_cast<int>(language);
    return v >= 0 && v < kCount ? kNames[v] : std::string_view("Unknown");
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text) {
    // The match is exact and case-sensitive, so "french" is not found. "Unknown" is in the table
    // and gives SystemLanguage::Unknown, not an empty result.
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == text) return static_cast<SystemLanguage>(i);
    int value = 0;
    // from_chars ignores the locale and skips neither blanks nor a plus sign, so " 14" and "+14"
    // are refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking the end refuses "14x", where parsing stops at the x. Checking ec matters for
    // numbers too large for an int: value then stays 0, which would otherwise pass as Afrikaans.
    // The range check accepts 42 and refuses 43 and -1.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0 &&
        value < kCount)
        return static_cast<SystemLanguage>(value);
    return std::nullopt;
}

DeviceInfo& Device::Info() {
    return World::Get().platform->Device();
}
SystemLanguage Device::Language() {
    return Info().language;
}
NetworkReachability Device::InternetReachability() {
    return Info().reachability;
}
bool Device::IsEditor() {
    return Info().isEditor;
}

}  // namespace engine
