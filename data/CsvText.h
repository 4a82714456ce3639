#pragma once
// Text helpers shared by the CSV readers: Unicode case conversion (through ICU, with a fast path
// for ASCII), white-space trimming and strict integer reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velkor::CsvTools::CsvText {

bool IsAscii(std::string_view s);
// Where the valid UTF-8 that starts at `from` ends: the offset of the first byte that does not
// begin a well-formed sequence (overlong forms, surrogates and values past U+10FFFF are not
// well-formed), or s.size().
std::size_t ValidUtf8Prefix(std::string_view s, std::size_t from = 0);
// Whether all of `s` is valid UTF-8.
inline bool IsUtf8(std::string_view s) {
    return ValidUtf8Prefix(s) == s.size();
}
// The first offset after `at` where a well-formed sequence begins, or s.size().
std::size_t NextUtf8Start(std::string_view s, std::size_t at);
// Lower case by the root locale's rules; text that is not UTF-8 gives a different text.
std::string ToLower(std::string_view s);
// Upper-cases the first character (code point) of a non-empty text, keeping the rest.
std::string UpperFirst(std::string_view piece);
// Removes white space (space, tab, CR, LF, vertical tab, form feed) from both ends.
std::string_view TrimWhite(std::string_view s);

// A cell as failure messages show it: between `mark`s, cut to its first `max` bytes and "..."
// (a sheet cell can be megabytes long, and one bad row should not flood the log).
std::string QuoteCell(std::string_view cell, char mark = '"', std::size_t max = 80);
// The cells of a row joined by ",", as the row reads in the sheet.
std::string JoinCells(const std::vector<std::string>& cells);

enum class Parsed { Ok, Format, Overflow };
// An optional sign and at least one decimal digit, nothing else.
Parsed ParseInteger(std::string_view s, bool& negative, std::uint64_t& magnitude);
// A 32-bit signed integer in that form; raises a format or overflow error naming `what`.
std::int32_t ParseInt32(std::string_view s, std::string_view what);

}  // namespace Velkor::CsvTools::CsvText
