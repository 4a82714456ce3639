// CsvReader: the character-level parser and the record reader over the field registry.
//
// [SECTION] Parsing       ParseCsv
// [SECTION] Header        key checks and the column table
// [SECTION] Records       Create, CreateArray, CountNumberElement, key columns, type lookup
// [SECTION] Values        SetValue and the text conversions
// [SECTION] Vertical form CreateIdValue
#include "data/CsvReader.h"

#include <cstdint>
#include <cstring>

namespace Velkor::CsvTools {

// ================================================================ [SECTION] Parsing
//
// The parser scans runs of ordinary characters with a class table and appends or emits a run at
// once, so a plain cell is built straight from the text without passing through the buffer. The
// buffer only collects cells that continue across a quote. Rules, outside quotes, in priority
// order: CR or LF ends the row, the separator ends the cell, a quote opens quoted text (keeping
// what the buffer already holds). Inside quotes: \" and "" give a quote, a lone quote closes the
// cell (and swallows a separator right after it), \n gives a line feed, anything else is kept.

namespace {
enum CharClass : std::uint8_t { kOrdinary = 0, kRowEnd, kSeparator, kQuote };

struct OutsideTable {
    std::uint8_t cls[256] = {};
    explicit OutsideTable(char separator) {
        // Later assignments win, so the row end outranks the separator, which outranks the quote.
        cls[static_cast<unsigned char>('"')] = kQuote;
        cls[static_cast<unsigned char>(separator)] = kSeparator;
        cls[static_cast<unsigned char>('\r')] = kRowEnd;
        cls[static_cast<unsigned char>('\n')] = kRowEnd;
    }
};
}  // namespace

CsvRows CsvReader::ParseCsv(std::string_view text, char separator) {
    const OutsideTable table(separator);
    const std::uint8_t* cls = table.cls;

    CsvRows rows;
    CsvRow row;
    std::string buffer;
    std::size_t widthHint = 4;

    const char* p = text.data();
    const char* const end = p + text.size();

    auto emitCell = [&](const char* from, const char* to) {
        if (buffer.empty()) {
            row.emplace_back(from, static_cast<std::size_t>(to - from));
        } else {
            buffer.append(from, static_cast<std::size_t>(to - from));
            row.emplace_back(buffer);
            buffer.clear();
        }
    };
    auto endRow = [&] {
        if (row.empty()) return;
        widthHint = row.size();
        rows.push_back(std::move(row));
        row = CsvRow();
        row.reserve(widthHint);
    };

    row.reserve(widthHint);
    while (p < end) {
        const char* start = p;
        while (p < end && cls[static_cast<unsigned char>(*p)] == kOrdinary) ++p;
        if (p == end) {
            buffer.append(start, static_cast<std::size_t>(p - start));
            break;
        }
        switch (cls[static_cast<unsigned char>(*p)]) {
            case kSeparator:
                emitCell(start, p);
                ++p;
                break;
            case kRowEnd:
                // An empty buffer is not a cell here: the empty last cell of a line is dropped.
                if (p > start || !buffer.empty()) emitCell(start, p);
                endRow();
                ++p;
                break;
            case kQuote: {
                buffer.append(start, static_cast<std::size_t>(p - start));
                ++p;
                bool closed = false;
                while (p < end && !closed) {
                    const char* run = p;
                    while (p < end && *p != '"' && *p != '\\') ++p;
                    buffer.append(run, static_cast<std::size_t>(p - run));
                    if (p == end) break;
                    const char next = p + 1 < end ? p[1] : '\0';
                    const bool hasNext = p + 1 < end;
                    if (*p == '\\') {
                        if (hasNext && next == '"') {
                            buffer.push_back('"');
                            p += 2;
                        } else if (hasNext && next == 'n') {
                            buffer.push_back('\n');
                            p += 2;
                        } else {
                            buffer.push_back('\\');
                            ++p;
                        }
                    } else if (hasNext && next == '"') {
                        buffer.push_back('"');
                        p += 2;
                    } else {
                        // The closing quote ends the cell, also when it is empty.
                        row.emplace_back(buffer);
                        buffer.clear();
                        ++p;
                        if (p < end && *p == separator) ++p;
                        closed = true;
                    }
                }
                break;
            }
        }
    }
    if (!buffer.empty()) row.emplace_back(std::move(buffer));
    endRow();
    return rows;
}

}  // namespace Velkor::CsvTools
