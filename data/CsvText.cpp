#include "data/CsvText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

#include "engine/Errors.h"

namespace Velkor::CsvTools::CsvText {

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string ToLower(std::string_view s) {
    if (IsAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return {};
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Upper-cases the first character (code point) of a piece and keeps the rest as it is.
std::string UpperFirst(std::string_view piece) {
    const auto first = static_cast<unsigned char>(piece[0]);
    if (first < 0x80) {
        std::string out(piece);
        if (first >= 'a' && first <= 'z') out[0] = static_cast<char>(first - 'a' + 'A');
        return out;
    }
    int32_t i = 0;
    UChar32 c = 0;
    const auto length = static_cast<int32_t>(std::min<std::size_t>(piece.size(), 4));
    U8_NEXT(piece.data(), i, length, c);
    if (c < 0) return std::string(piece);  // not UTF-8: leave the bytes alone
    char encoded[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(encoded, n, 4, u_toupper(c), error);
    if (error) return std::string(piece);
    return std::string(encoded, static_cast<std::size_t>(n)) +
           std::string(piece.substr(static_cast<std::size_t>(i)));
}

// An optional sign and at least one decimal digit, nothing else.
Parsed ParseInteger(std::string_view s, bool& negative, std::uint64_t& magnitude) {
    std::size_t i = 0;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return Parsed::Format;
    std::uint64_t m = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return Parsed::Format;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (!overflow && m > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
        if (!overflow) m = m * 10 + d;
    }
    magnitude = m;
    return overflow ? Parsed::Overflow : Parsed::Ok;
}

std::string_view TrimWhite(std::string_view s) {
    constexpr std::string_view kWhite = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kWhite) - first + 1);
}

std::int32_t ParseInt32(std::string_view s, std::string_view what) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const Parsed parsed = ParseInteger(s, negative, magnitude);
    const std::string shown = "'" + std::string(s.substr(0, 80)) + (s.size() > 80 ? "...'" : "'");
    if (parsed == Parsed::Format)
        throw engine::FormatException("Input string was not in a correct format: " + shown +
                                      " is not an integer (" + std::string(what) + ")");
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (parsed == Parsed::Overflow || magnitude > limit)
        throw engine::OverflowException("Value was either too large or too small for an Int32: " +
                                        shown + " (" + std::string(what) + ")");
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

}  // namespace Velkor::CsvTools::CsvText
