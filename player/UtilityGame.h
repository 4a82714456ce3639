#pragma once
// UtilityGame: the player record's load and save, the game's preference keys, the pause, and
// small shared utilities (safe formatting, number abbreviation, date parsing, item lists).
//
// The record lives as one compact JSON text under "dataCreatePlayerObscured" in the preferences
// store. A stored text that is not a valid record neither stops the game nor is lost: it is kept
// under "dataCreatePlayerObscured.bad" and in a file beside the store, an error line says what
// was wrong, and the game starts on a new record.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/DataCreatePlayer.h"
#include "player/DateTime.h"
#include "player/FormatArg.h"
#include "player/Item.h"

class UtilityGame {
  public:
    static constexpr const char* DataCreatePlayerObscured = "dataCreatePlayerObscured";
    static constexpr const char* LanguageSetting = "LanguageSetting";
    static constexpr const char* VolumeMusic = "VolumeMusic";
    static constexpr const char* VolumeSoundFx = "VolumeSoundFx";
    static constexpr int MaxLevel = 6;
    // Where an unreadable stored record is kept (the preferences key; the file is named after it).
    static constexpr const char* DataCreatePlayerBackup = "dataCreatePlayerObscured.bad";

    // True between PauseGame and UnPauseGame; false at the start of every run.
    static bool IsGamePause;

    // The stored record, or a new one when none (or an empty text) is stored or the stored text
    // is not a valid record (see above).
    static DataCreatePlayer LoadDataCreatePlayer();
    // Stores the record's text under the record key; writing the store to disk is the caller's.
    static void SaveUserData(const DataCreatePlayer& userData);

    // Time scale 0 and IsGamePause true; UnPauseGame: time scale 1 and false.
    static void PauseGame();
    static void UnPauseGame();

    // One Item per "~"-separated piece, in order; raises what the item text form raises.
    static std::vector<Item> GetItemsFromString(std::string_view data);
    // True when the network is not reachable at all (neither carrier nor local network).
    static bool IsNoneConnectInternet();

    // "yyyyMMddHHmmss" (the first 14 characters are read) as a date-time without zone. Raises
    // engine::ArgumentOutOfRangeException for a shorter text or a date that does not exist, and
    // engine::FormatException for a field that is not a number; messages quote the text.
    static DateTime ConvertStringTime(std::string_view time);
    // 32-bit arithmetic: near the top of the range the id wraps rather than overflowing.
    static int GetEnemyID(int id) { return static_cast<int>(static_cast<unsigned>(id) + 1000u); }
    // A short text for a count: below 10000 the plain number, then "12.3K", "1.2M", "2.5B",
    // "3.5T", always cut down to one decimal, never rounded up. Arithmetic in 32-bit floats. The
    // decimal separator is the device culture's ("12,3K" on a French device).
    static std::string ConvertKMT(float num);

    // Returns `format` with each numbered placeholder replaced by its argument's text:
    // "{0}", "{1,-8}" (alignment: width, left-aligned when negative), "{0:0.#}" (format part,
    // see FormatArg), "{{" and "}}" for literal braces. Any failure (a malformed placeholder, an
    // index without an argument, a format that does not apply) gives "Error Content!".
    static std::string Format(std::string_view format, std::span<const FormatArg> args);
    static std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
        return Format(format, std::span<const FormatArg>(args));
    }
    static std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
        return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    }
    template <typename... Args>
    requires(std::constructible_from<FormatArg, const Args&>&&...) static std::string
        Format(std::string_view format, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return Format(format, std::span<const FormatArg>());
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            return Format(format, std::span<const FormatArg>(list));
        }
    }

    static constexpr const char* kFormatError = "Error Content!";
};
