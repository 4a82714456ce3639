#include "data/CSVSerializer.h"

#include <unordered_map>

#include "engine/Errors.h"
#include "framework/AsciiText.h"

namespace Velkor::CsvTools {

namespace {

std::string Normalise(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (char c : cell) {
        const char lower = AsciiText::Lower(c);
        if ((lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9')) out.push_back(lower);
    }
    return out;
}

// Every header cell as written, and its normalised form unless that is already taken. The cell
// as written is always entered, so a cell that repeats an earlier cell, or an earlier cell's
// normalised form ("Item_Id,itemid"), is a duplicate key.
std::unordered_map<std::string, std::size_t> BuildTable(const CsvRow& header) {
    std::unordered_map<std::string, std::size_t> table;
    for (std::size_t col = 0; col < header.size(); ++col) {
        const std::string& cell = header[col];
        auto [it, added] = table.try_emplace(cell, col);
        if (!added)
            throw engine::ArgumentException(
                "An item with the same key has already been added. Key: " + cell +
                " (header columns " + std::to_string(it->second) + " and " + std::to_string(col) +
                ")");
        table.try_emplace(Normalise(cell), col);
    }
    return table;
}

void Create(const CsvRows& rows, std::size_t rowIndex,
            const std::unordered_map<std::string, std::size_t>& table,
            const engine::RecordType& type, void* instance) {
    const CsvRow& cols = rows[rowIndex];
    for (const engine::FieldInfo& f : type.fields) {
        auto it = table.find(f.name);
        if (it == table.end() || it->second >= cols.size()) continue;
        const std::size_t col = it->second;
        const CellLocation where{rows.LineOf(rowIndex), col, rows[0][col]};
        CSVSerializer::SetValue(instance, f, std::string_view(cols[col]), &where);
    }
}

}  // namespace

void CSVSerializer::CreateArray(const engine::RecordType& type, const CsvRows& rows, void* first,
                                std::size_t stride) {
    const auto table = BuildTable(rows[0]);
    auto* base = static_cast<unsigned char*>(first);
    for (std::size_t r = 1; r < rows.size(); ++r)
        Create(rows, r, table, type, base + (r - 1) * stride);
}

}  // namespace Velkor::CsvTools
