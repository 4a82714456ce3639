#pragma once
// CSVSerializer: flat typed records from a CSV sheet, one per row after the header. It shares the
// character-level parser and the value rules of CsvReader, with looser header matching: a field
// is filled from the column whose header cell is its exact name, or whose normalised form is
// (letters a-z and digits kept, A-Z lower-cased, everything else dropped: "Item_Id" fills a field
// named "itemid" or "Item_Id", not one named "itemId"). A field without a column keeps its value.
// Only plain fields and arrays of plain values (split at "," alone) can be filled.
#include <optional>
#include <string_view>
#include <vector>

#include "data/CsvObjectReader.h"

namespace Velkor::CsvTools {

class CSVSerializer {
  public:
    CSVSerializer() = delete;

    template <class T>
    static std::vector<T> Deserialize(std::string_view text) {
        return Deserialize<T>(ParseCSV(text, ','));
    }
    template <class T>
    static std::vector<T> Deserialize(const CsvRows& rows);

    template <class T>
    static T DeserializeIdValue(std::string_view text, int id_col, int value_col) {
        return DeserializeIdValue<T>(ParseCSV(text, ','), id_col, value_col);
    }
    template <class T>
    static T DeserializeIdValue(const CsvRows& rows, int id_col, int value_col);

    static CsvRows ParseCSV(std::string_view text, char separator) {
        return CsvReader::ParseCsv(text, separator);
    }
    // CsvReader's value rules, with arrays of plain values split at "," only.
    static void SetValue(void* v, const engine::FieldInfo& fieldinfo,
                         const std::optional<std::string_view>& value,
                         const CellLocation* location = nullptr) {
        CsvReader::SetValue(v, fieldinfo, value, ",", location);
    }
    static void CreateIdValue(const engine::RecordType& type, void* instance, const CsvRows& rows,
                              int id_col, int val_col) {
        CsvReader::CreateIdValue(type, instance, rows, id_col, val_col, ",");
    }

  private:
    // Fills rows.size() - 1 consecutive instances from `first`, `stride` bytes apart.
    static void CreateArray(const engine::RecordType& type, const CsvRows& rows, void* first,
                            std::size_t stride);
};

template <class T>
std::vector<T> CSVSerializer::Deserialize(const CsvRows& rows) {
    const engine::RecordType& type = CsvReader::RecordOf<T>();
    if (rows.empty())
        throw engine::ArgumentOutOfRangeException(
            "Specified argument was out of the range of valid values: the sheet has no rows, not "
            "even a header (Parameter 'length')");
    std::vector<T> result(rows.size() - 1);
    CreateArray(type, rows, result.data(), sizeof(T));
    return result;
}

template <class T>
T CSVSerializer::DeserializeIdValue(const CsvRows& rows, int id_col, int value_col) {
    const engine::RecordType& type = CsvReader::RecordOf<T>();
    T value{};
    CreateIdValue(type, &value, rows, id_col, value_col);
    return value;
}

}  // namespace Velkor::CsvTools
