// The culture rules of native builds, from ICU (see engine/Culture.h).
#include <unicode/brkiter.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Culture.h"

namespace engine::culture {

namespace {

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString FromUtf8(std::string_view text) {
    // StringPiece takes a 32-bit length, so text beyond 2147483647 bytes is cut there instead of
    // wrapping to a negative length.
    const auto length = static_cast<int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<int32_t>::max()));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length));
}

// Never fails: the empty tag and any tag ICU cannot parse both give the root locale, so the case
// functions fall back to root rules. Canonical is the call that reports a bad tag.
icu::Locale LocaleOf(std::string_view tag) {
    if (tag.empty()) return icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    if (U_FAILURE(status) || locale.isBogus()) return icu::Locale::getRoot();
    return locale;
}

}  // namespace

Tag Canonical(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
    if (U_FAILURE(status) || locale.isBogus()) return {"", "is not a well-formed language tag"};
    const char* language = locale.getLanguage();
    // A tag can parse and still carry no language: "und" gets this far with an empty one.
    if (!language || !*language) return {"", "names no language"};
    // A well-formed tag may still name no language ICU knows ("xx").
    const char* iso3 = locale.getISO3Language();
    if (!iso3 || !*iso3) return {"", "names no known language"};
    status = U_ZERO_ERROR;
    std::string spelled = locale.toLanguageTag<std::string>(status);
    // If ICU cannot write the tag back, the caller's own spelling stands, so an accepted name is
    // never returned empty.
    if (U_FAILURE(status) || spelled.empty()) spelled = std::string(name);
    return {spelled, ""};
}

std::string ToUpper(std::string_view text, std::string_view tag) {
    // toUpper changes the temporary UnicodeString in place and returns it; ToUtf8 copies the
    // result out before the temporary dies.
    return ToUtf8(FromUtf8(text).toUpper(LocaleOf(tag)));
}

std::string ToLower(std::string_view text, std::string_view tag) {
    return ToUtf8(FromUtf8(text).toLower(LocaleOf(tag)));
}

std::string ToTitle(std::string_view text, std::string_view tag) {
    // ICU's title-casing lower-cases the rest of each word unless told not to.
    return ToUtf8(FromUtf8(text).toTitle(nullptr, LocaleOf(tag), U_TITLECASE_NO_LOWERCASE));
}

std::string UpperFirst(std::string_view text) {
    if (text.empty()) return {};
    int32_t i = 0;
    UChar32 c = 0;
    // A UTF-8 code point takes at most four bytes, so no more of the text is offered to the
    // decoder.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), 4));
    // Moves i past the first code point and leaves c negative when the bytes are malformed or cut
    // short.
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) return std::string(text);
    char encoded[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(encoded, n, 4, u_toupper(c), error);
    if (error) return std::string(text);
    // i counts the bytes read and n the bytes written, and they can differ: for "ıx", i is 2 but
    // "I" takes one byte, so n is 1 and the result is "Ix".
    return std::string(encoded, static_cast<std::size_t>(n)) +
           std::string(text.substr(static_cast<std::size_t>(i)));
}

std::string DecimalSeparator(std::string_view tag) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(LocaleOf(tag), status);
    if (U_FAILURE(status)) return ".";
    const std::string separator =
        ToUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    // Callers always get a non-empty separator, "." standing in here as it does when the symbols
    // fail to load.
    return separator.empty() ? "." : separator;
}

std::string PlatformTag() {
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = icu::Locale::getDefault().toLanguageTag<std::string>(status);
    // A default locale with no tag form gives an empty string, which LocaleOf reads as root.
    return U_FAILURE(status) ? std::string() : tag;
}

}  // namespace engine::culture
