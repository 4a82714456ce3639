#pragma once
// UtilityGame: the game's preference keys and small shared utilities. Format is the safe
// composite formatter that the logging helpers and texts go through.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/FormatArg.h"

class UtilityGame {
  public:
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
