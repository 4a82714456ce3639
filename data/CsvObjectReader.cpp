// CsvReader: the character-level parser and the record reader over the field registry.
//
// [SECTION] Parsing       ParseCsv
// [SECTION] Header        key checks and the column table
// [SECTION] Records       Create, CreateArray, CountNumberElement, key columns, type lookup
// [SECTION] Values        SetValue and the text conversions
// [SECTION] Vertical form CreateIdValue
#include "data/CsvObjectReader.h"

#include "data/CsvText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/Logger.h"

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

// ================================================================ [SECTION] Header
//
// Row 0 holds snake_case keys. Each must already be lower case; it is turned into the camelCase
// field name and entered in the column table with its column number.

namespace {

constexpr std::size_t kNoKey = static_cast<std::size_t>(CsvReader::kNoKeyColumn);
// Deeper nesting can only come from a record type that holds an array of itself.
constexpr int kMaxDepth = 64;

// Cells in messages are cut short: a sheet cell can be megabytes long.
std::string Quote(std::string_view cell) {
    constexpr std::size_t kMax = 80;
    if (cell.size() <= kMax) return "\"" + std::string(cell) + "\"";
    return "\"" + std::string(cell.substr(0, kMax)) + "...\"";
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

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Header key in camelCase -> column number.
struct ColumnTable {
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> columns;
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
            "even "
            "a header (Parameter 'index')");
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

[[noreturn]] void MissingCell(std::size_t row, std::size_t column,
                              const engine::RecordType& element) {
    if (column == kNoKey)
        throw engine::IndexOutOfRangeException(
            "Index was outside the bounds of the array: no header column names a field of " +
            element.fullName + ", so its rows cannot be found");
    throw engine::IndexOutOfRangeException(
        "Index was outside the bounds of the array: row " + std::to_string(row) +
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
        if (objectIndex >= row.size()) MissingCell(r, objectIndex, element);
        if (row[objectIndex].empty()) continue;
        if (r != rowIndex && objectIndex != parentIndex) {
            if (parentIndex >= row.size()) MissingCell(r, parentIndex, element);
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
                const CellLocation where{startRow, *col, table.HeaderCell(*col)};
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
        if (rows[r].empty() || rows[r][0].empty()) continue;
        Create(type, base + index * stride, rows, r, 0, table, 0);
        ++index;
    }
}

// ================================================================ [SECTION] Values
//
// In order: an absent or empty cell changes nothing; an array of plain values is split into
// elements; an enumeration takes a value name or number; a cell with "." for a signed 16-, 32-
// or 64-bit integer is read as a float and rounded half to even; text is taken as it stands;
// anything else is parsed in its usual text form.

std::string CellLocation::Describe() const {
    std::string s = "row " + std::to_string(row) + ", column " + std::to_string(column);
    if (!header.empty()) s += " " + Quote(header);
    return s;
}

namespace {

struct ValueContext {
    const engine::FieldInfo& field;
    const CellLocation* location;
    bool element;  // converting one element of an array

    std::string Suffix() const {
        std::string s = std::string(element ? " in an element of field \"" : " for field \"") +
                        field.name + "\"";
        if (location) s += " (" + location->Describe() + ")";
        return s;
    }
};

[[noreturn]] void FailFormat(std::string_view cell, const engine::FieldType& t,
                             const ValueContext& ctx) {
    throw engine::FormatException("Input string was not in a correct format: " + Quote(cell) +
                                  " is not a valid " + t.Describe() + ctx.Suffix());
}

[[noreturn]] void FailOverflow(std::string_view cell, const engine::FieldType& t,
                               const ValueContext& ctx) {
    throw engine::OverflowException("Value was either too large or too small for " + t.Describe() +
                                    ": " + Quote(cell) + ctx.Suffix());
}

[[noreturn]] void FailCast(const engine::FieldType& t, const ValueContext& ctx) {
    throw engine::InvalidCastException("Invalid cast from text to " + t.Describe() + ctx.Suffix());
}

template <class I>
void StoreInteger(void* address, std::string_view cell, const engine::FieldType& t,
                  const ValueContext& ctx) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    switch (CsvText::ParseInteger(cell, negative, magnitude)) {
        case CsvText::Parsed::Format:
            FailFormat(cell, t, ctx);
        case CsvText::Parsed::Overflow:
            FailOverflow(cell, t, ctx);
        case CsvText::Parsed::Ok:
            break;
    }
    I value = 0;
    if constexpr (std::is_signed_v<I>) {
        const auto limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + 1
                                    : static_cast<std::uint64_t>(std::numeric_limits<I>::max());
        if (magnitude > limit) FailOverflow(cell, t, ctx);
        // -(m - 1) - 1 reaches the most negative value without overflowing on the way.
        if (!negative)
            value = static_cast<I>(magnitude);
        else if (magnitude != 0)
            value = static_cast<I>(-static_cast<std::int64_t>(magnitude - 1) - 1);
    } else {
        if ((negative && magnitude != 0) || magnitude > std::numeric_limits<I>::max())
            FailOverflow(cell, t, ctx);
        value = static_cast<I>(magnitude);
    }
    *static_cast<I*>(address) = value;
}

// A result too small for the type is zero; anything else out of range overflows.
bool LooksTiny(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) return e + 1 < number.size() && number[e + 1] == '-';
    for (char c : number) {
        if (c == '.') break;
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

template <class F>
CsvText::Parsed ParseFloating(std::string_view s, F& out) {
    std::string_view body = s;
    if (!body.empty() && body[0] == '+') {
        body.remove_prefix(1);
        if (body.empty() || body[0] == '+' || body[0] == '-') return CsvText::Parsed::Format;
    }
    if (body.empty()) return CsvText::Parsed::Format;
    const char* end = body.data() + body.size();
    auto [ptr, ec] = std::from_chars(body.data(), end, out, std::chars_format::general);
    if (ec == std::errc::invalid_argument || ptr != end) return CsvText::Parsed::Format;
    if (ec == std::errc::result_out_of_range) {
        if (!LooksTiny(body)) return CsvText::Parsed::Overflow;
        out = body[0] == '-' ? -F(0) : F(0);
    }
    return CsvText::Parsed::Ok;
}

template <class F>
void StoreFloating(void* address, std::string_view cell, const engine::FieldType& t,
                   const ValueContext& ctx) {
    F value{};
    switch (ParseFloating(cell, value)) {
        case CsvText::Parsed::Format:
            FailFormat(cell, t, ctx);
        case CsvText::Parsed::Overflow:
            FailOverflow(cell, t, ctx);
        case CsvText::Parsed::Ok:
            break;
    }
    *static_cast<F*>(address) = value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Step 6: the cell in the usual text form of the field's type. Enumerations reach here only as
// array elements, which are not supported.
void ConvertPlain(const engine::FieldType& t, void* address, std::string_view cell,
                  const ValueContext& ctx) {
    using K = engine::FieldKind;
    switch (t.kind) {
        case K::String:
            *static_cast<std::string*>(address) = std::string(cell);
            return;
        case K::Bool:
            if (EqualsIgnoreCase(cell, "true"))
                *static_cast<bool*>(address) = true;
            else if (EqualsIgnoreCase(cell, "false"))
                *static_cast<bool*>(address) = false;
            else
                FailFormat(cell, t, ctx);
            return;
        case K::Char:
            if (cell.size() != 1)
                throw engine::FormatException(
                    "String must be exactly one character long: " + Quote(cell) + ctx.Suffix());
            *static_cast<char*>(address) = cell[0];
            return;
        case K::Int8:
            return StoreInteger<std::int8_t>(address, cell, t, ctx);
        case K::UInt8:
            return StoreInteger<std::uint8_t>(address, cell, t, ctx);
        case K::Int16:
            return StoreInteger<std::int16_t>(address, cell, t, ctx);
        case K::UInt16:
            return StoreInteger<std::uint16_t>(address, cell, t, ctx);
        case K::Int32:
            return StoreInteger<std::int32_t>(address, cell, t, ctx);
        case K::UInt32:
            return StoreInteger<std::uint32_t>(address, cell, t, ctx);
        case K::Int64:
            return StoreInteger<std::int64_t>(address, cell, t, ctx);
        case K::UInt64:
            return StoreInteger<std::uint64_t>(address, cell, t, ctx);
        case K::Float:
            return StoreFloating<float>(address, cell, t, ctx);
        case K::Double:
            return StoreFloating<double>(address, cell, t, ctx);
        default:
            FailCast(t, ctx);
    }
}

void SetEnum(const engine::FieldType& t, void* address, std::string_view cell,
             const ValueContext& ctx) {
    const engine::EnumInfo* info = t.Enum();
    if (!info)
        throw engine::ArgumentException("Requested value " + Quote(cell) +
                                        " cannot be read: " + t.Describe() +
                                        " has no registered value names" + ctx.Suffix());
    if (auto value = info->ValueOf(cell)) {
        t.writeEnum(address, *value);
        return;
    }
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (CsvText::ParseInteger(cell, negative, magnitude) == CsvText::Parsed::Ok &&
        magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        const auto value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        if (info->NameOf(value)) {
            t.writeEnum(address, value);
            return;
        }
    }
    throw engine::ArgumentException("Requested value " + Quote(cell) + " was not found in " +
                                    t.Describe() + ctx.Suffix());
}

template <class I>
void StoreRounded(void* address, double rounded) {
    *static_cast<I*>(address) = static_cast<I>(rounded);
}

// Step 4: "2.5" for an integer field is read as a float and rounded half to even.
void SetRounded(const engine::FieldType& t, void* address, std::string_view cell,
                const ValueContext& ctx) {
    float f = 0;
    switch (ParseFloating(cell, f)) {
        case CsvText::Parsed::Format:
            FailFormat(cell, t, ctx);
        case CsvText::Parsed::Overflow:
            FailOverflow(cell, t, ctx);
        case CsvText::Parsed::Ok:
            break;
    }
    if (!std::isfinite(f)) FailOverflow(cell, t, ctx);
    const double v = f;
    const double low = std::floor(v);
    const double diff = v - low;
    const double rounded = diff > 0.5   ? low + 1
                           : diff < 0.5 ? low
                                        : (std::fmod(low, 2.0) == 0 ? low : low + 1);
    using K = engine::FieldKind;
    double min = 0, max = 0;  // the rounded value must lie in [min, max)
    switch (t.kind) {
        case K::Int16:
            min = -32768.0, max = 32768.0;
            break;
        case K::Int32:
            min = -2147483648.0, max = 2147483648.0;
            break;
        default:
            min = -9223372036854775808.0, max = 9223372036854775808.0;
            break;
    }
    if (rounded < min || rounded >= max) FailOverflow(cell, t, ctx);
    switch (t.kind) {
        case K::Int16:
            return StoreRounded<std::int16_t>(address, rounded);
        case K::Int32:
            return StoreRounded<std::int32_t>(address, rounded);
        default:
            return StoreRounded<std::int64_t>(address, rounded);
    }
}

}  // namespace

void CsvReader::SetValue(void* instance, const engine::FieldInfo& fieldInfo,
                         const std::optional<std::string_view>& value,
                         std::string_view arraySeparators, const CellLocation* location) {
    if (!value || value->empty()) return;
    const std::string_view cell = *value;
    const engine::FieldType& t = fieldInfo.type;
    void* address = fieldInfo.address(instance);
    using K = engine::FieldKind;

    if (t.kind == K::Array) {
        const ValueContext ctx{fieldInfo, location, true};
        if (!t.IsArrayOfPlain()) FailCast(t, {fieldInfo, location, false});
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        for (;;) {
            const std::size_t cut = cell.find_first_of(arraySeparators, start);
            if (cut == std::string_view::npos) {
                pieces.push_back(cell.substr(start));
                break;
            }
            pieces.push_back(cell.substr(start, cut - start));
            start = cut + 1;
        }
        const engine::ArrayOps& ops = *t.array;
        ops.resize(address, 0);
        ops.resize(address, pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (ops.element.kind == K::Enum) FailCast(ops.element, ctx);
            ConvertPlain(ops.element, ops.at(address, i), pieces[i], ctx);
        }
        return;
    }
    const ValueContext ctx{fieldInfo, location, false};
    if (t.kind == K::Enum) return SetEnum(t, address, cell, ctx);
    if ((t.kind == K::Int16 || t.kind == K::Int32 || t.kind == K::Int64) &&
        cell.find('.') != std::string_view::npos)
        return SetRounded(t, address, cell, ctx);
    if (t.kind == K::String) {
        *static_cast<std::string*>(address) = std::string(cell);
        return;
    }
    ConvertPlain(t, address, cell, ctx);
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
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> keys;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (id >= rows[r].size())
            throw engine::IndexOutOfRangeException(
                "Index was outside the bounds of the array: row " + std::to_string(r) +
                " has no cell in the id column " + std::to_string(id));
        std::string_view key = rows[r][id];
        if (key.empty()) continue;
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        if (!keys.emplace(std::string(key), r).second)
            throw engine::ArgumentException(
                "An item with the same key has already been added. Key: " + std::string(key) +
                " (row " + std::to_string(r) + ")");
    }
    for (const engine::FieldInfo& f : type.fields) {
        auto it = keys.find(f.name);
        if (it == keys.end()) {
            engine::Logger::Info("Miss " + f.name);
            continue;
        }
        const CsvRow& row = rows[it->second];
        if (val < row.size()) {
            const CellLocation where{it->second, val, {}};
            SetValue(instance, f, std::string_view(row[val]), arraySeparators, &where);
        }
    }
}

}  // namespace Velkor::CsvTools
