#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/Platform.h"

namespace engine {

namespace {
using Value = std::variant<std::string, float, int>;
std::map<std::string, Value, std::less<>>& Store() {
    static std::map<std::string, Value, std::less<>> store;
    return store;
}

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

float FloatFromJson(const Json& j) {
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        if (t == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (t == "inf") return std::numeric_limits<float>::infinity();
        if (t == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return j.get<float>();
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

namespace detail {
void ResetPreferences() {
    Store().clear();
}
}  // namespace detail

std::filesystem::path Preferences::FilePath() {
    return Engine::GetPlatform().StorageFolder() / "prefs.json";
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return std::string(defaultValue);
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(defaultValue);
}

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
    if (auto* f = std::get_if<float>(&it->second)) return static_cast<int>(*f);
    const std::string& text = std::get<std::string>(it->second);
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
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

void Preferences::DeleteAll() {
    Store().clear();
}

bool Preferences::Save() {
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

    const auto path = FilePath();
    const auto tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Logger::Error("Preferences: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        Logger::Error("Preferences: cannot write " + tmp + ": " + std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Logger::Error("Preferences: cannot replace " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void Preferences::Load() {
    auto& s = Store();
    s.clear();
    const auto path = FilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // nothing saved yet
    std::ostringstream ss;
    ss << in.rdbuf();
    in.close();
    try {
        Json doc = Json::parse(ss.str());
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
        s.clear();
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        auto aside = path.string() + ".bad-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Logger::Error("Preferences: " + path.string() + " is not a readable preferences file (" +
                      e.what() + "); kept it as " + aside + " and started empty");
    }
}

}  // namespace engine
