// CsvReader: the character-level parser and the record reader over the field registry.
//
// [SECTION] Parsing       ParseCsv
// [SECTION] Header        key checks and the column table
// [SECTION] Records       Create, CreateArray, CountNumberElement, key columns, type lookup
// [SECTION] Vertical form CreateIdValue
// (SetValue and the text conversions are in CsvValues.cpp.)
#include "data/CsvObjectReader.h"

#include "data/CsvText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/Logger.h"
#include "framework/AsciiText.h"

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
// Line breaks in quoted text are counted over the whole quoted span once it closes, eight bytes
// at a time, so that the parser's own loops stay as short as they are.
static_assert(std::endian::native == std::endian::little, "the byte marks assume little end");

// The top bit of each byte of `word` that equals `c` (exact: no false marks).
std::uint64_t Marks(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = word ^ (0x0101010101010101ull * c);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How many bytes are marked, by a multiply (a portable build has no popcount instruction).
std::size_t CountMarks(std::uint64_t marks) {
    return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101ull) >> 56);
}

// Line ends in [from, to): every LF, and every CR that no LF follows (a CR at the end of the
// range looks at the byte after it, up to `end`).
std::size_t LineEnds(const char* from, const char* to, const char* end) {
    std::size_t n = 0;
    for (; to - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        // Most words hold no line break; this test never misses one.
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        if (!((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHigh)) continue;
        const std::uint64_t feeds = Marks(word, '\n');
        const std::uint64_t returns = Marks(word, '\r');
        n += CountMarks(feeds);
        if (!returns) continue;
        // A CR followed by an LF (the LF one byte higher, in the same word or the next).
        std::uint64_t paired = returns & (feeds >> 8);
        if ((returns >> 63) && from + 8 < end && from[8] == '\n') paired |= 1ull << 63;
        n += CountMarks(returns & ~paired);
    }
    for (; from < to; ++from)
        if (*from == '\n' || (*from == '\r' && (from + 1 == end || from[1] != '\n'))) ++n;
    return n;
}
}  // namespace

CsvRows CsvReader::ParseCsv(std::string_view text, char separator) {
    const OutsideTable table(separator);
    const std::uint8_t* cls = table.cls;

    CsvRows rows;
    CsvRow row;
    std::string buffer;
    std::size_t widthHint = 4;
    // The line at p, and the line where the row being built began.
    std::size_t line = 1;
    std::size_t rowLine = 1;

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
        rows.lines.push_back(rowLine);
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
                // LF, CR LF and a lone CR each end a line; the next row, if any, begins after.
                if (*p == '\n' || p + 1 == end || p[1] != '\n') ++line;
                ++p;
                rowLine = line;
                break;
            case kQuote: {
                buffer.append(start, static_cast<std::size_t>(p - start));
                const char* const quoteAt = p;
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
                if (!closed && rows.unterminatedQuoteLine == 0) rows.unterminatedQuoteLine = line;
                line += LineEnds(quoteAt, p, end);
                break;
            }
        }
    }
    if (!buffer.empty()) row.emplace_back(std::move(buffer));
    endRow();

    return rows;
}

// ================================================================ [SECTION] Header
//
// Row 0 holds snake_case keys. Each must already be lower case; it is turned into the camelCase
// field name and entered in the column table with its column number.

namespace {

constexpr std::size_t kNoKey = static_cast<std::size_t>(CsvReader::kNoKeyColumn);
// Deeper nesting can only come from a record type that holds an array of itself.
constexpr int kMaxDepth = 64;

std::string Quote(std::string_view cell) {
    return CsvText::QuoteCell(cell);
}

bool IsValidKeyFormat(std::string_view key) {
    return CsvText::ToLower(key) == key;
}

std::string ConvertSnakeCaseToCamelCase(std::string_view key, std::size_t column) {
    std::string out;
    bool first = true;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t cut = key.find('_', start);
        if (cut == std::string_view::npos) cut = key.size();
        const std::string_view piece = key.substr(start, cut - start);
        if (!piece.empty()) {
            out += first ? std::string(piece) : CsvText::UpperFirst(piece);
            first = false;
        }
        start = cut + 1;
    }
    if (first)
        throw engine::IndexOutOfRangeException(
            "Index was outside the bounds of the array: header column " + std::to_string(column) +
            " key " + Quote(key) + " has no name");
    return out;
}

// Header key in camelCase -> column number.
struct ColumnTable {
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> columns;
    const CsvRow* header = nullptr;

    std::optional<std::size_t> Find(std::string_view name) const {
        auto it = columns.find(name);
        if (it == columns.end()) return std::nullopt;
        return it->second;
    }
    std::string_view HeaderCell(std::size_t column) const {
        return header && column < header->size() ? std::string_view((*header)[column])
                                                 : std::string_view();
    }
};

ColumnTable BuildColumnTable(const CsvRows& rows) {
    if (rows.empty())
        throw engine::ArgumentOutOfRangeException(
            "Specified argument was out of the range of valid values: the sheet has no rows, not "
            "even a header (Parameter 'index')");
    ColumnTable table;
    table.header = &rows[0];
    const CsvRow& header = rows[0];
    table.columns.reserve(header.size());
    for (std::size_t col = 0; col < header.size(); ++col) {
        const std::string& cell = header[col];
        if (!IsValidKeyFormat(cell)) throw engine::ArgumentException("Key is not valid: " + cell);
        std::string key = ConvertSnakeCaseToCamelCase(cell, col);
        if (!table.columns.emplace(std::move(key), col).second)
            throw engine::ArgumentException("Key is duplicate: " + cell);
    }
    return table;
}

// ================================================================ [SECTION] Records

// A readable name for a field type that the registry may not describe as a record.
std::string TypeNameOf(const engine::FieldType& t) {
    if (t.kind == engine::FieldKind::Record) {
        if (const engine::RecordType* r = engine::Fields::Find(t.type)) return r->fullName;
    }
    const std::string inner = engine::DemangledName(t.type.name());
    switch (t.kind) {
        case engine::FieldKind::Asset:
            return "std::shared_ptr<" + inner + ">";
        case engine::FieldKind::ComponentRef:
            return "engine::Ref<" + inner + ">";
        case engine::FieldKind::ObjectRef:
            return "engine::Ref<engine::SceneObject>";
        default:
            return inner;
    }
}

// The record type behind a nested field or an array element. Only records held by value are
// records to the reader; vectors, references and assets are not in the registry as records.
const engine::RecordType& GetType(const engine::FieldType& t) {
    const std::string name = TypeNameOf(t);
    if (name.empty()) throw engine::ArgumentException("Full name is nil");
    const engine::RecordType* record =
        t.kind == engine::FieldKind::Record ? engine::Fields::Find(t.type) : nullptr;
    if (!record || record->IsComponent()) throw engine::ArgumentException("Type is null: " + name);
    return *record;
}

// The element type of an array of records.
const engine::FieldType& GetElementTypeFromFieldInfo(const engine::FieldInfo& f) {
    return f.type.array->element;
}

bool IsPrimitive(const engine::FieldType& t) {
    return t.IsPlain();
}

// The key column of a type: the smallest column that names one of its fields.
std::size_t GetObjectIndex(const engine::RecordType& type, const ColumnTable& table) {
    std::size_t key = kNoKey;
    for (const auto& f : type.fields)
        if (auto col = table.Find(f.name); col && *col < key) key = *col;
    return key;
}

[[noreturn]] void MissingCell(const CsvRows& rows, std::size_t row, std::size_t column,
                              const engine::RecordType& element) {
    if (column == kNoKey)
        throw engine::IndexOutOfRangeException(
            "Index was outside the bounds of the array: no header column names a field of " +
            element.fullName + ", so its rows cannot be found");
    throw engine::IndexOutOfRangeException(
        "Index was outside the bounds of the array: line " + std::to_string(rows.LineOf(row)) +
        " has no cell in column " + std::to_string(column) + " (needed to find the rows of " +
        element.fullName + ")");
}

// The rows that hold the elements of an array of records whose owner starts at `rowIndex`.
std::vector<std::size_t> CountNumberElement(std::size_t rowIndex, std::size_t objectIndex,
                                            std::size_t parentIndex, const CsvRows& rows,
                                            const engine::RecordType& element) {
    std::vector<std::size_t> taken;
    for (std::size_t r = rowIndex; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (objectIndex >= row.size()) MissingCell(rows, r, objectIndex, element);
        if (row[objectIndex].empty()) continue;
        if (r != rowIndex && objectIndex != parentIndex) {
            if (parentIndex >= row.size()) MissingCell(rows, r, parentIndex, element);
            if (!row[parentIndex].empty()) break;  // the next owner starts here
        }
        taken.push_back(r);
    }
    return taken;
}

void Create(const engine::RecordType& type, void* instance, const CsvRows& rows,
            std::size_t startRow, std::size_t ownerCol, const ColumnTable& table, int depth) {
    if (depth > kMaxDepth)
        throw engine::InvalidOperationException(
            "Records nest deeper than " + std::to_string(kMaxDepth) + " levels in " +
            type.fullName + " (does the type hold an array of itself?)");
    const CsvRow& row = rows[startRow];
    for (const engine::FieldInfo& f : type.fields) {
        if (IsPrimitive(f.type) || f.type.IsArrayOfPlain()) {
            const auto col = table.Find(f.name);
            if (!col) throw engine::ArgumentException("Key is not exist: " + f.name);
            if (*col < row.size()) {
                const CellLocation where{rows.LineOf(startRow), *col, table.HeaderCell(*col)};
                CsvReader::SetValue(instance, f, std::string_view(row[*col]), ",~", &where);
            }
        } else if (f.type.kind == engine::FieldKind::Array) {
            const engine::RecordType& element = GetType(GetElementTypeFromFieldInfo(f));
            const std::size_t keyCol = GetObjectIndex(element, table);
            const std::vector<std::size_t> elementRows =
                CountNumberElement(startRow, keyCol, ownerCol, rows, element);
            const engine::ArrayOps& ops = *f.type.array;
            void* vector = f.address(instance);
            ops.resize(vector, 0);  // a new array: every element starts from its defaults
            ops.resize(vector, elementRows.size());
            for (std::size_t i = 0; i < elementRows.size(); ++i)
                Create(element, ops.at(vector, i), rows, elementRows[i], keyCol, table, depth + 1);
        } else {
            const engine::RecordType& nested = GetType(f.type);
            Create(nested, f.address(instance), rows, startRow, GetObjectIndex(nested, table),
                   table, depth + 1);
        }
    }
}

}  // namespace

void CsvReader::CreateArray(const engine::RecordType& type, const CsvRows& rows, void* first,
                            std::size_t stride, std::size_t count) {
    const ColumnTable table = BuildColumnTable(rows);
    auto* base = static_cast<unsigned char*>(first);
    std::size_t index = 0;
    for (std::size_t r = 1; r < rows.size() && index < count; ++r) {
        if (!IsRecordRow(rows[r])) continue;
        Create(type, base + index * stride, rows, r, 0, table, 0);
        ++index;
    }
}

// ================================================================ [SECTION] Vertical form
//
// Column `idCol` names a field, column `valCol` holds its value; row 0 is skipped whatever it
// holds. A field without a row is logged as "Miss <field>" and keeps its default.

void CsvReader::CreateIdValue(const engine::RecordType& type, void* instance, const CsvRows& rows,
                              int idCol, int valCol, std::string_view arraySeparators) {
    if (idCol < 0 || valCol < 0)
        throw engine::IndexOutOfRangeException(
            "Index was outside the bounds of the array: column " +
            std::to_string(idCol < 0 ? idCol : valCol) + " is negative");
    const auto id = static_cast<std::size_t>(idCol);
    const auto val = static_cast<std::size_t>(valCol);
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> keys;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (id >= rows[r].size())
            throw engine::IndexOutOfRangeException(
                "Index was outside the bounds of the array: line " +
                std::to_string(rows.LineOf(r)) + " has no cell in the id column " +
                std::to_string(id));
        std::string_view key = rows[r][id];
        if (key.empty()) continue;
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        if (!keys.emplace(std::string(key), r).second)
            throw engine::ArgumentException(
                "An item with the same key has already been added. Key: " + std::string(key) +
                " (line " + std::to_string(rows.LineOf(r)) + ")");
    }
    for (const engine::FieldInfo& f : type.fields) {
        auto it = keys.find(f.name);
        if (it == keys.end()) {
            engine::Logger::Info("Miss " + f.name);
            continue;
        }
        const CsvRow& row = rows[it->second];
        if (val < row.size()) {
            const CellLocation where{rows.LineOf(it->second), val, {}};
            SetValue(instance, f, std::string_view(row[val]), arraySeparators, &where);
        }
    }
}

}  // namespace Velkor::CsvTools
