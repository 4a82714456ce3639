#include "engine/Preferences.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "engine/Engine.h"
#include "engine/FastJson.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/NumberText.h"
#include "engine/Platform.h"
#include "engine/Time.h"

namespace engine {

namespace {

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

constexpr int kFileVersion = 1;

// One stored value: {"s": text}, {"f": number or "inf", "-inf", "nan"} or {"i": whole number};
// with more than one, the text wins, then the float. A value of another shape is reported in
// `why` and answers none; the reader stands past it either way.
std::optional<Value> ReadEntry(FastJson& json, FastJson::Value& entry, std::string& why) {
    FastJson::Object object;
    if (entry.get_object().get(object)) {
        json.Skip(entry);
        why = "is not an object";
        return std::nullopt;
    }
    std::optional<std::string> text;
    std::optional<float> real;
    std::optional<int> whole;
    for (auto field : object) {
        std::string_view name = json.Key(field);
        FastJson::Value v = field.value_unsafe().value();
        if (name == "s") {
            std::string_view t;
            if (!v.get_string().get(t)) {
                text = std::string(t);
                continue;
            }
            why = "holds an \"s\" that is not a text";
        } else if (name == "f") {
            double d;
            std::string_view t;
            if (!v.get_double().get(d)) {
                if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                    real = static_cast<float>(d);
                    continue;
                }
                why = "holds an \"f\" beyond the range of a float";
            } else if (!v.get_string().get(t) && (t == "nan" || t == "inf" || t == "-inf")) {
                real = t == "nan"   ? std::numeric_limits<float>::quiet_NaN()
                       : t == "inf" ? std::numeric_limits<float>::infinity()
                                    : -std::numeric_limits<float>::infinity();
                continue;
            } else {
                why = "holds an \"f\" that is not a number";
            }
        } else if (name == "i") {
            std::int64_t n;
            if (!v.get_int64().get(n) && n >= std::numeric_limits<int>::min() &&
                n <= std::numeric_limits<int>::max()) {
                whole = static_cast<int>(n);
                continue;
            }
            why = "holds an \"i\" that is not a whole number within 32 bits";
        }
        json.Skip(v);  // unknown members are checked and passed over
    }
    if (text) return Value(std::move(*text));
    if (real) return Value(*real);
    if (whole) return Value(*whole);
    if (why.empty()) why = "has no value of a known type (\"s\", \"f\" or \"i\")";
    return std::nullopt;
}

enum class Parsed { Read, Newer };

// Reads a preferences file into `store`. A malformed file, or one of another shape, raises
// FormatException; a bad entry is left out with a warning naming its key; a file from a newer
// version is not read at all.
Parsed ParseStore(std::string_view fileText, std::map<std::string, Value, std::less<>>& store,
                  std::int64_t& version) {
    FastJson json(fileText);
    version = kFileVersion;
    bool sawValues = false;
    for (auto field : json.RootObject()) {
        std::string_view name = json.Key(field);
        FastJson::Value v = field.value_unsafe().value();
        if (name == "version") {
            json.Integer(v, 0, std::numeric_limits<std::int64_t>::max(), version);
            if (version > kFileVersion) return Parsed::Newer;
        } else if (name == "values") {
            sawValues = true;
            FastJson::Object values = json.AsObject(v, "\"values\" must be an object");
            for (auto item : values) {
                std::string key(json.Key(item));
                FastJson::Value entry = item.value_unsafe().value();
                std::string why;
                if (auto value = ReadEntry(json, entry, why))
                    store[key] = std::move(*value);
                else
                    Logger::Warning("Preferences: the stored value of '" + key + "' " + why +
                                    "; left out, the other values are kept");
            }
        } else {
            json.Skip(v);
        }
    }
    json.End();
    if (!sawValues) json.Fail("the file has no \"values\"");
    return Parsed::Read;
}

Storage& Files() {
    return Engine::GetPlatform().GetStorage();
}
}  // namespace

// Set when the file on disk must not be replaced this run (a newer version wrote it, or it could
// not be read nor moved aside): why, for the log line of a refused save.
std::string& KeepFileReason() {
    static std::string reason;
    return reason;
}

// The last save's failure ("" after a success), and the cause last written to the log.
std::string& LastSaveFailure() {
    static std::string failure;
    return failure;
}
std::string& LoggedSaveFailure() {
    static std::string logged;
    return logged;
}

namespace {
bool SaveFailed(std::string why) {
    if (why != LoggedSaveFailure()) {
        Logger::Error(why);
        LoggedSaveFailure() = why;
    }
    LastSaveFailure() = std::move(why);
    return false;
}
}  // namespace

namespace detail {
void ResetPreferences() {
    Store().clear();
    KeepFileReason().clear();
    LastSaveFailure().clear();
    LoggedSaveFailure().clear();
}
}  // namespace detail

const std::string& Preferences::LastSaveError() {
    return LastSaveFailure();
}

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
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), parsed);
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
    if (!KeepFileReason().empty())
        return SaveFailed("Preferences: not saving over " + FilePath().string() + ": " +
                          KeepFileReason());
    Json values = Json::object();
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
        text = doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }

    StorageResult written = Files().Write(kFileName, text);
    if (!written) return SaveFailed("Preferences: " + written.error);
    if (!LoggedSaveFailure().empty())
        Logger::Info("Preferences: saved " + FilePath().string() + " again");
    LastSaveFailure().clear();
    LoggedSaveFailure().clear();
    return true;
}

void Preferences::Load() {
    auto& s = Store();
    s.clear();
    KeepFileReason().clear();
    Storage& files = Files();
    if (int stale = files.RemoveStaleTemporaries(kFileName))
        Logger::Info("Preferences: removed " + std::to_string(stale) +
                     " temporary file(s) left by saves that did not finish");
    StorageRead read = files.Read(kFileName);
    if (read.state == StorageRead::State::Missing) return;  // nothing saved yet
    if (read.state == StorageRead::State::Failed) {
        // Only a file that is not there is "nothing saved": this one may hold the player's
        // progress, so it is left as it is and no save of this run replaces it.
        KeepFileReason() = "it could not be read at the start of the run";
        Logger::Error("Preferences: " + read.error +
                      "; the file is left as it is, the store started empty and this run saves "
                      "nothing over it");
        return;
    }
    try {
        std::int64_t version = 0;
        if (ParseStore(read.data, s, version) == Parsed::Newer) {
            s.clear();
            KeepFileReason() = "it was written by a newer version of the game";
            Logger::Error("Preferences: " + FilePath().string() + " was written by a newer " +
                          "version of the game (file version " + std::to_string(version) +
                          ", this one reads " + std::to_string(kFileVersion) +
                          "); it is kept as it is, the game runs on defaults and saves nothing");
        }
    } catch (const std::exception& e) {
        s.clear();
        // Kept aside under a name of its own, so that the next save does not overwrite it.
        const std::string stem = std::string(kFileName) + ".bad-" +
                                 std::to_string(Time::Wall().utcMicroseconds / 1000000);
        std::string aside = stem;
        for (int n = 2; files.Read(aside).state != StorageRead::State::Missing && n < 1000; ++n)
            aside = stem + "-" + std::to_string(n);
        StorageResult kept = files.Write(aside, read.data);
        const std::string what =
            FilePath().string() + " is not a readable preferences file (" + e.what() + "); ";
        if (!kept) {
            // No copy exists: the file itself must stay untouched.
            KeepFileReason() = "it is unreadable and could not be kept aside";
            Logger::Error("Preferences: " + what + "could not keep it aside (" + kept.error +
                          "); it stays where it is, the store started empty and this run saves "
                          "nothing over it");
            return;
        }
        StorageResult removed = files.Remove(kFileName);
        Logger::Error("Preferences: " + what + "kept it as " + files.Where(aside) +
                      (removed ? "" : " (the original stays too: " + removed.error + ")") +
                      " and started empty");
    }
}

}  // namespace engine
