/*
 * Works on one in-memory map from key to a text, float or int, and turns that map into JSON and
 * back. Getters and setters touch only the map, so a change reaches storage only through Save, and
 * Load or ResetPreferences discards whatever was not saved. The type a value was set with travels
 * with it: Save writes it as a one-letter tag, Load picks the variant alternative from that tag,
 * and the numeric getters convert when the stored type is not the one asked for.
 */
#include "engine/Preferences.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <variant>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/Platform.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr const char* kFileName = "prefs.json";

using Value = std::variant<std::string, float, int>;
// The transparent std::less<> lets find take a string_view without building a std::string for each
// lookup.
std::map<std::string, Value, std::less<>>& Store() {
    static std::map<std::string, Value, std::less<>> store;
    return store;
}

// %g keeps the warning short: 0.5 prints as "0.5", where std::to_string would give "0.500000".
std::string FloatText(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// JSON has no infinities or NaN: those floats are written as the texts "inf", "-inf" and "nan".
Json FloatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

// Reverses FloatJson. Any other text falls through to get<float>, which throws, and Load then
// treats the whole file as unreadable.
float FloatFromJson(const Json& j) {
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        if (t == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (t == "inf") return std::numeric_limits<float>::infinity();
        if (t == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return j.get<float>();
}

Storage& Files() {
    return Engine::GetPlatform().GetStorage();
}
}  // namespace

namespace detail {
void ResetPreferences() {
    Store().clear();
}
}  // namespace detail

std::filesystem::path Preferences::FilePath() {
    return Files().Where(kFileName);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return std::string(defaultValue);
    // A stored number is not turned into text: the caller gets the default, without a warning.
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(defaultValue);
}

// Replaces the type along with the value, so a key that held an int holds a text from here on.
void Preferences::SetString(std::string_view key, std::string_view value) {
    Store()[std::string(key)] = std::string(value);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    const std::string& text = std::get<std::string>(it->second);
    float parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be the number: "1.5" parses, while "1.5x" stops before its end and an
    // empty text fails, so both give the default.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return parsed;
    Logger::Warning("Preferences: '" + std::string(key) + "' holds \"" + text +
                    "\", which is not a number; using " + FloatText(defaultValue));
    return defaultValue;
}

void Preferences::SetFloat(std::string_view key, float value) {
    Store()[std::string(key)] = value;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // The cast drops the fraction, so a stored 2.9 reads as 2 and -2.9 as -2.
    if (auto* f = std::get_if<float>(&it->second)) return static_cast<int>(*f);
    const std::string& text = std::get<std::string>(it->second);
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Stricter than for a stored float: the text "3.7" stops at the point and yields the default,
    // not 3.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return parsed;
    Logger::Warning("Preferences: '" + std::string(key) + "' holds \"" + text +
                    "\", which is not a whole number; using " + std::to_string(defaultValue));
    return defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
    Store()[std::string(key)] = value;
}

bool Preferences::HasKey(std::string_view key) {
    return Store().find(key) != Store().end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto& s = Store();
    if (auto it = s.find(key); it != s.end()) s.erase(it);
}

// Clears memory only; the file keeps its old values until the next Save.
void Preferences::DeleteAll() {
    Store().clear();
}

bool Preferences::Save() {
    Json values = Json::object();
    // The tag keeps a float of 1 apart from an int of 1, and the float NaN, {"f": "nan"}, apart
    // from the text {"s": "nan"}.
    for (auto& [key, value] : Store()) {
        if (auto* t = std::get_if<std::string>(&value))
            values[key] = {{"s", *t}};
        else if (auto* f = std::get_if<float>(&value))
            values[key] = {{"f", FloatJson(*f)}};
        else
            values[key] = {{"i", std::get<int>(value)}};
    }
    Json doc = {{"version", 1}, {"values", values}};
    std::string text;
    try {
        text = doc.dump() + "\n";
    } catch (const Json::exception&) {
        // A text that is not UTF-8 cannot go into the file as it is; keep the rest of the store.
        Logger::Warning(
            "Preferences: a stored text is not valid UTF-8; its invalid bytes are saved as U+FFFD");
        // Only the written copy is altered; the map keeps the original bytes until the next Load.
        text = doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }

    StorageResult written = Files().Write(kFileName, text);
    if (!written) {
        Logger::Error("Preferences: " + written.error);
        return false;
    }
    return true;
}

void Preferences::Load() {
    auto& s = Store();
    s.clear();
    Storage& files = Files();
    StorageRead read = files.Read(kFileName);
    if (read.state == StorageRead::State::Missing) return;  // nothing saved yet
    if (read.state == StorageRead::State::Failed) {
        // The file is left in place here, since its content was never seen.
        Logger::Error("Preferences: " + read.error + "; started empty");
        return;
    }
    try {
        Json doc = Json::parse(read.data);
        for (auto& [key, v] : doc.at("values").items()) {
            if (v.contains("s"))
                s[key] = v.at("s").get<std::string>();
            else if (v.contains("f"))
                s[key] = FloatFromJson(v.at("f"));
            else if (v.contains("i"))
                s[key] = v.at("i").get<int>();
            else
                throw std::runtime_error("value of '" + key + "' has no type");
        }
    } catch (const std::exception& e) {
        // Entries read before the failure are dropped too, so a half-read file never leaves a
        // partial store.
        s.clear();
        // Kept aside under a name of its own, so that the next save does not overwrite it.
        const std::string stem = std::string(kFileName) + ".bad-" +
                                 std::to_string(Time::Wall().utcMicroseconds / 1000000);
        std::string aside = stem;
        // A name counts as free only when reading it reports Missing, so one that exists but
        // cannot be read is passed over. A second bad file within the same second gets the suffix
        // "-2", the next "-3".
        for (int n = 2; files.Read(aside).state != StorageRead::State::Missing && n < 1000; ++n)
            aside = stem + "-" + std::to_string(n);
        StorageResult kept = files.Write(aside, read.data);
        // The original is removed only once its copy is written. `kept` ends up with the result of
        // the last step tried, so the message below reports the error of the one that failed.
        if (kept) kept = files.Remove(kFileName);
        const std::string what =
            FilePath().string() + " is not a readable preferences file (" + e.what() + "); ";
        if (kept)
            Logger::Error("Preferences: " + what + "kept it as " + files.Where(aside) +
                          " and started empty");
        else
            Logger::Error("Preferences: " + what + "could not keep it aside (" + kept.error +
                          ") and started empty");
    }
}

}  // namespace engine
