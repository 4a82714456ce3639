/*
 * Gathers the game's shared helpers: loading and saving the player record, pausing, splitting item
 * lists, reading dates, and turning numbers and composite formats into text. Loading reads the
 * preferences text that saving writes; when it cannot be parsed, the text is put aside before a
 * new record takes its place. The date reader raises on bad input, whereas Format turns a failure
 * into a fixed error text. The pause flag is static state that changes together with the engine's
 * time scale.
 */
#include "player/UtilityGame.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "localization/CultureInfo.h"

bool UtilityGame::IsGamePause = false;

namespace {
// The comma expression yields true, so initialising this constant is what registers the callback.
// The callback clears the flag alone and does not touch the time scale.
[[maybe_unused]] const bool kPauseResetRegistered =
    (engine::Engine::AddRunReset([] { UtilityGame::IsGamePause = false; }), true);
}  // namespace

// ---------------------------------------------------------------- the record

namespace {

// Writes the unreadable text to a new file of the platform's storage, beside the preferences;
// returns where it went, or empty (with the reason in `why`) when it could not be written.
std::string KeepAside(const std::string& text, std::string& why) {
    engine::Storage& files = engine::Engine::GetPlatform().GetStorage();
    auto stamp = DateTimeUtil::ToUnixSeconds(DateTimeUtil::UtcNow());
    std::string stem =
        std::string(UtilityGame::DataCreatePlayerBackup) + "-" + std::to_string(stamp);
    // Records put aside within the same second share a stem, so the names go on from stem.json to
    // stem-2.json and up to stem-999.json, and an earlier backup is not overwritten.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + (n > 1 ? "-" + std::to_string(n) : "") + ".json";
        engine::StorageRead existing = files.Read(name);
        if (existing.state == engine::StorageRead::State::Found) continue;  // an earlier one
        // A failed read does not tell whether the name is taken, so the search stops here instead
        // of risking a write over an earlier backup.
        if (existing.state == engine::StorageRead::State::Failed) {
            why = existing.error;
            return {};
        }
        engine::StorageResult written = files.Write(name, text);
        if (!written) {
            why = written.error;
            return {};
        }
        return files.Where(name);
    }
    why = "no free backup file name for " + files.Where(stem);
    return {};
}

}  // namespace

DataCreatePlayer UtilityGame::LoadDataCreatePlayer() {
    std::string text = engine::Preferences::GetString(DataCreatePlayerObscured, "");
    // Empty text counts as no saved record, so nothing is backed up or logged.
    if (text.empty()) return DataCreatePlayer();
    try {
        return DataCreatePlayer::FromJson(text);
    } catch (const std::exception& failure) {
        // The text must be copied before the new record is returned, since the next SaveUserData
        // overwrites the main key. This key holds only the latest unreadable text; the separate
        // files keep the earlier ones as well.
        engine::Preferences::SetString(DataCreatePlayerBackup, text);
        std::string why;
        std::string file = KeepAside(text, why);
        std::string kept = "kept it under \"" + std::string(DataCreatePlayerBackup) + "\"";
        kept += file.empty() ? " (no backup file: " + why + ")" : " and in " + file;
        engine::Logger::Error("[UtilityGame] The saved player record under \"" +
                              std::string(DataCreatePlayerObscured) + "\" is not a valid record (" +
                              failure.what() + "); " + kept + "; starting a new record");
        return DataCreatePlayer();
    }
}

void UtilityGame::SaveUserData(const DataCreatePlayer& userData) {
    engine::Preferences::SetString(DataCreatePlayerObscured, userData.ToJson());
}

// ---------------------------------------------------------------- pause, network, items

void UtilityGame::PauseGame() {
    engine::Time::SetTimeScale(0);
    IsGamePause = true;
}

void UtilityGame::UnPauseGame() {
    // The scale becomes 1 whatever it was before the pause. Pauses are not counted, so one call
    // here ends several PauseGame calls.
    engine::Time::SetTimeScale(1);
    IsGamePause = false;
}

bool UtilityGame::IsNoneConnectInternet() {
    return engine::Device::InternetReachability() == engine::NetworkReachability::NotReachable;
}

std::vector<Item> UtilityGame::GetItemsFromString(std::string_view data) {
    std::vector<Item> items;
    // Each pass takes the piece up to the next '~', and the last piece runs to the end. "a~b"
    // makes two items; empty text still makes one, and a trailing '~' adds one more, both built
    // from an empty piece.
    for (std::size_t start = 0;;) {
        std::size_t cut = data.find('~', start);
        items.emplace_back(data.substr(start, cut == std::string_view::npos ? cut : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return items;
}

// ---------------------------------------------------------------- dates and numbers

DateTime UtilityGame::ConvertStringTime(std::string_view time) {
    const std::string quoted = "'" + std::string(time) + "'";
    // This check comes first because the substr calls below rely on 14 characters being there.
    // Characters after the fourteenth are ignored.
    if (time.size() < 14)
        throw engine::ArgumentOutOfRangeException(
            "Date-time text " + quoted + " is shorter than 14 characters (yyyyMMddHHmmss)");
    static constexpr struct {
        std::size_t at, length;
        const char* name;
    } kFields[] = {{0, 4, "year"}, {4, 2, "month"},   {6, 2, "day"},
                   {8, 2, "hour"}, {10, 2, "minute"}, {12, 2, "second"}};
    int values[6];
    for (int i = 0; i < 6; ++i) {
        std::string_view piece = time.substr(kFields[i].at, kFields[i].length);
        // from_chars skips no spaces and takes no plus sign, so both are stripped here: a month of
        // " 5" or "+5" reads as 5. A minus sign does parse, and the range check after the loop has
        // to deal with it.
        std::string_view digits = piece;
        while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
        while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), values[i]);
        // from_chars stops quietly at the first character that is not a digit, so "1a" would pass
        // as 1 without the test on end.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            throw engine::FormatException("Date-time text " + quoted + ": the " + kFields[i].name +
                                          " '" + std::string(piece) + "' is not a number");
    }
    if (!DateTimeUtil::IsValid(values[0], values[1], values[2], values[3], values[4], values[5]))
        throw engine::ArgumentOutOfRangeException("Date-time text " + quoted +
                                                  " names a date or time that does not exist");
    return DateTimeUtil::Make(values[0], values[1], values[2], values[3], values[4], values[5]);
}

namespace {
// A number for players to read: the invariant text with the device culture's decimal separator
// ("12,3K" on a French device). The data readers stay culture-invariant.
std::string ForDisplay(std::string text) {
    const std::string& separator =
        Velkor::Localization::CultureInfo::DeviceCulture()->DecimalSeparator();
    if (separator == ".") return text;
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, separator);
    return text;
}
}  // namespace

std::string UtilityGame::ConvertKMT(float num) {
    // Negative numbers leave here too, so a large negative amount gets no suffix.
    if (!(num >= 10000.0f)) return ForDisplay(FormatArg(num).ToText(""));  // below, or NaN
    // Infinity would otherwise reach the last branch, be held at the 64-bit bound and show as a
    // finite count.
    if (std::isinf(num)) return ForDisplay(FormatArg(num).ToText(""));
    float step, divisor;
    const char* suffix;
    // In each branch step is a tenth of divisor, which leaves one decimal after truncation. For
    // 12399 the quotient 123.99 is cut to 123, cut becomes 12300 and shown 12.3, giving "12.3K";
    // 999999 stays at "999.9K" and does not round up to 1000K.
    if (num < 1000000.0f) {
        step = 100.0f, divisor = 1000.0f, suffix = "K";
    } else if (num < 1000000000.0f) {
        step = 100000.0f, divisor = 1000000.0f, suffix = "M";
    } else if (num < 1e12f) {
        step = 100000000.0f, divisor = 1000000000.0f, suffix = "B";
    } else {
        step = 100000000000.0f, divisor = 1e12f, suffix = "T";
    }
    // Truncated toward zero, so the text never shows more than there is. A quotient beyond the
    // 64-bit range (only for counts near the float maximum) is held at its bound; 2^63 is the
    // first float that does not convert.
    float quotient = num / step;
    std::int64_t whole = quotient >= 0x1p63f ? std::numeric_limits<std::int64_t>::max()
                                             : static_cast<std::int64_t>(quotient);
    float cut = static_cast<float>(whole) * step;
    float shown = cut / divisor;
    return ForDisplay(FormatArg(shown).ToText("0.#")) + suffix;
}

// ---------------------------------------------------------------- Format

namespace {

// Both limits are exclusive. They also keep ReadNumber within int: a value that passed the test is
// at most 999999, so the next digit makes it 9999999 at most.
constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;

[[noreturn]] void BadComposite() {
    throw engine::FormatException("Input string was not in a correct format.");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Needs at least one digit at `i` and leaves `i` on the first character after the number, where
// Compose goes on parsing.
int ReadNumber(std::string_view f, std::size_t& i, int limit) {
    if (i >= f.size() || !IsDigit(f[i])) BadComposite();
    int value = 0;
    while (i < f.size() && IsDigit(f[i])) {
        value = value * 10 + (f[i] - '0');
        if (value >= limit) BadComposite();
        ++i;
    }
    return value;
}

void SkipSpaces(std::string_view f, std::size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

// Width in characters, not bytes, so that padding lines up for any UTF-8 text.
std::size_t CodePoints(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so a two-byte letter
    // counts once.
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Copies plain text and replaces items of the form {index,width:spec}, where width and spec are
// optional. `i` is the one read position, and each branch must move it on or raise, or the loop
// would not end.
std::string Compose(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        // Outside an item a closing brace is valid only when doubled, and the pair yields one
        // brace.
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            BadComposite();
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        int index = ReadNumber(f, i, kMaxIndex);
        SkipSpaces(f, i);
        int width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            SkipSpaces(f, i);
            // A minus sign puts the text on the left and the padding after it: "{0,-5}|" with "ab"
            // gives "ab   |".
            if (i < f.size() && f[i] == '-') {
                left = true;
                ++i;
            }
            width = ReadNumber(f, i, kMaxWidth);
            SkipSpaces(f, i);
        }
        std::string spec;
        if (i < f.size() && f[i] == ':') {
            ++i;
            while (true) {
                if (i >= f.size()) BadComposite();
                char s = f[i];
                // Only a single closing brace ends the spec. In "{0:0}}}" the first two closing
                // braces are a pair, so the spec is "0}" and the third closes the item.
                if (s == '}' && !(i + 1 < f.size() && f[i + 1] == '}')) break;
                if (s == '{' && !(i + 1 < f.size() && f[i + 1] == '{')) BadComposite();
                if (s == '{' || s == '}') ++i;  // a doubled brace stands for one
                spec.push_back(s);
                ++i;
            }
        }
        if (i >= f.size() || f[i] != '}') BadComposite();
        ++i;
        if (index >= static_cast<int>(args.size())) BadComposite();
        std::string text = args[static_cast<std::size_t>(index)].ToText(spec);
        std::size_t length = CodePoints(text);
        // The comparison comes before the subtraction because these are unsigned and would wrap.
        // Text longer than the width is kept whole: "12345" at width 3 gets no padding.
        std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
        if (!left) out.append(pad, ' ');
        out += text;
        if (left) out.append(pad, ' ');
    }
    return out;
}

}  // namespace

std::string UtilityGame::Format(std::string_view format, std::span<const FormatArg> args) {
    try {
        return Compose(format, args);
    } catch (...) {
        // Whatever was composed before the failure is lost with Compose's local string, so the
        // caller gets either the full text or this one.
        return kFormatError;
    }
}
