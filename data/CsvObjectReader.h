#pragma once
// CsvReader: turns CSV data sheets into typed records.
//
// A sheet has a header row of snake_case keys; each key names a field of the record type in
// camelCase (item_id -> itemId). Record types are described only through the engine's field
// registry (engine/Fields.h): the reader walks a type's fields in declaration order and fills
// them in place through their addresses, so no record needs a copy or assignment operation.
//
// One sheet can hold records with nested records and arrays of records: the columns of all
// levels sit side by side, and the rows that belong to a record follow its first row. The
// vertical form (DeserializeIdValue) reads one record from a key column and a value column.
//
// The reader keeps no state between calls. Every failure is raised to the caller with the
// message the sheet format defines ("Key is not valid: Item", "Type is null: ..."); nothing is
// caught inside, and a failed call leaves no partial result.
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Fields.h"
#include "engine/TypeName.h"

namespace Velkor::CsvTools {

// A parsed row: its cells in order. Rows can differ in length; a missing cell reads as absent.
using CsvRow = std::vector<std::string>;

// Parsed rows, with the line of the text on which each row begins, so that failures can name
// the line an editor shows (blank lines give no row, and a quoted cell can span lines).
struct CsvRows : std::vector<CsvRow> {
    using std::vector<CsvRow>::vector;

    // lines[r]: the 1-based line where row r begins. Rows built by hand have none; LineOf then
    // counts them as consecutive lines.
    std::vector<std::size_t> lines;
    // The 1-based line where a quote opens that never closes (its cell then runs to the end of
    // the text); 0 when every quote closes.
    std::size_t unterminatedQuoteLine = 0;

    std::size_t LineOf(std::size_t row) const { return row < lines.size() ? lines[row] : row + 1; }
};

// Where a cell sits, for failure messages: the 1-based line of its row in the text, and its
// column counted from 0.
struct CellLocation {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string_view header;  // the header cell of the column, when there is one
    std::string Describe() const;
};

class CsvReader {
  public:
    CsvReader() = delete;

    // Parses `text` with the cell separator `separator`, then reads one T per record.
    template <class T>
    static std::vector<T> Deserialize(std::string_view text, char separator) {
        return Deserialize<T>(ParseCsv(text, separator));
    }
    // Reads one T per record from rows already parsed (row 0 is the header).
    template <class T>
    static std::vector<T> Deserialize(const CsvRows& rows);

    // The vertical form: one T whose field values sit in `valueCol`, keyed by field name in
    // `idCol`. Text is parsed with the separator ','.
    template <class T>
    static T DeserializeIdValue(std::string_view text, int idCol, int valueCol) {
        return DeserializeIdValue<T>(ParseCsv(text, ','), idCol, valueCol);
    }
    template <class T>
    static T DeserializeIdValue(const CsvRows& rows, int idCol, int valueCol);

    // Splits text into rows of cells. Quotes group text (separators and line breaks included);
    // inside quotes "" and \" give a quote and \n gives a line feed. A CR, an LF or a CR LF ends a
    // row; blank lines give no row, and an empty last cell of a line is dropped. Nothing is
    // trimmed, and an unterminated quote runs to the end of the text (the rows record where it
    // opened). Each row records the line it begins on.
    static CsvRows ParseCsv(std::string_view text, char separator = ',');

    // Sets one field of `instance` from a cell, by the field's kind (see CsvValues.cpp). An
    // absent or empty cell leaves the field unchanged. `arraySeparators` are the characters that
    // split a cell for an array of plain values; `location`, when given, is named in failures.
    static void SetValue(void* instance, const engine::FieldInfo& fieldInfo,
                         const std::optional<std::string_view>& value,
                         std::string_view arraySeparators = ",~",
                         const CellLocation* location = nullptr);

    // Reads the vertical form into `instance`, a default instance of `type`; array cells split at
    // `arraySeparators`.
    static void CreateIdValue(const engine::RecordType& type, void* instance, const CsvRows& rows,
                              int idCol, int valCol, std::string_view arraySeparators = ",~");

    // The registered record type of T; raises "Type is null: " + T's full name without one.
    template <class T>
    static const engine::RecordType& RecordOf();

    // Whether a row holds a record of its own: its first cell is not empty. Other rows carry
    // the elements of an array of records that a row above began.
    static bool IsRecordRow(const CsvRow& row) { return !row.empty() && !row[0].empty(); }

    // The column of a type with no field in the header.
    static constexpr int kNoKeyColumn = INT_MAX;

  private:
    // Checks the header and fills `count` consecutive instances of `type` (starting at `first`,
    // `stride` bytes apart).
    static void CreateArray(const engine::RecordType& type, const CsvRows& rows, void* first,
                            std::size_t stride, std::size_t count);
};

// ---------------------------------------------------------------- templates

template <class T>
const engine::RecordType& CsvReader::RecordOf() {
    const engine::RecordType* type = engine::Fields::Of<T>();
    if (!type)
        throw engine::ArgumentException("Type is null: " + std::string(engine::FullTypeName<T>()));
    return *type;
}

template <class T>
std::vector<T> CsvReader::Deserialize(const CsvRows& rows) {
    const engine::RecordType& type = RecordOf<T>();
    std::size_t count = 0;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (IsRecordRow(rows[r])) ++count;
    // Value-initialised elements are the type's new instances; the reader fills them in place.
    std::vector<T> result(count);
    CreateArray(type, rows, result.data(), sizeof(T), count);
    return result;
}

template <class T>
T CsvReader::DeserializeIdValue(const CsvRows& rows, int idCol, int valueCol) {
    const engine::RecordType& type = RecordOf<T>();
    T value{};
    CreateIdValue(type, &value, rows, idCol, valueCol);
    return value;
}

}  // namespace Velkor::CsvTools
