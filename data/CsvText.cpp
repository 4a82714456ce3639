#include "data/CsvText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Culture.h"
#include "engine/Errors.h"
#include "framework/AsciiText.h"

namespace Velkor::CsvTools::CsvText {

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

namespace {
// The length of the well-formed sequence at s[i], or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2, cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, cp = c & 0x07u;
    } else {
        return 0;
    }
    // Callers pass i below s.size(), so the subtraction cannot wrap. A sequence cut off by the end
    // of the text counts as malformed.
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3Fu);
    }
    // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0 with
    // length 2, which is below 0x80, so this overlong form is refused.
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}
}  // namespace

std::size_t ValidUtf8Prefix(std::string_view s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size()) {
        // Runs of ASCII, the common case, eight bytes at a time.
        while (s.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            // A set top bit means a non-ASCII byte somewhere in the word. The code below then
            // takes a single character, and the outer loop tries a whole word again.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i == s.size()) break;
        const std::size_t n = SequenceLength(s, i);
        if (n == 0) return i;
        i += n;
    }
    return s.size();
}

std::size_t NextUtf8Start(std::string_view s, std::size_t at) {
    std::size_t i = at + 1;
    while (i < s.size() && SequenceLength(s, i) == 0) ++i;
    return std::min(i, s.size());
}

std::string ToLower(std::string_view s) {
    if (IsAscii(s)) return AsciiText::ToLower(s);
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return {};
    return engine::culture::ToLower(s, "");
}

// Upper-cases the first character (code point) of a piece and keeps the rest as it is.
std::string UpperFirst(std::string_view piece) {
    const auto first = static_cast<unsigned char>(piece[0]);
    if (first < 0x80) {
        std::string out(piece);
        if (first >= 'a' && first <= 'z') out[0] = static_cast<char>(first - 'a' + 'A');
        return out;
    }
    return engine::culture::UpperFirst(piece);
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
        // Tests before multiplying, since the product could wrap. With m = 1844674407370955161, d
        // = 5 still fits and d = 6 overflows. The scan goes on after an overflow, so a later
        // non-digit still makes the result Format.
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

std::string QuoteCell(std::string_view cell, char mark, std::size_t max) {
    std::string out(1, mark);
    out += cell.substr(0, max);
    if (cell.size() > max) out += "...";
    out += mark;
    return out;
}

std::string JoinCells(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += cells[i];
    }
    return out;
}

std::int32_t ParseInt32(std::string_view s, std::string_view what) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const Parsed parsed = ParseInteger(s, negative, magnitude);
    const std::string shown = QuoteCell(s, '\'');
    if (parsed == Parsed::Format)
        throw engine::FormatException("Input string was not in a correct format: " + shown +
                                      " is not an integer (" + std::string(what) + ")");
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (parsed == Parsed::Overflow || magnitude > limit)
        throw engine::OverflowException("Value was either too large or too small for an Int32: " +
                                        shown + " (" + std::string(what) + ")");
    // Negating in 64 bits lets magnitude 2147483648 become -2147483648, which has no positive
    // counterpart in 32 bits.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

}  // namespace Velkor::CsvTools::CsvText
