#include "data/CSVSerializer.h"

#include <unordered_map>

#include "engine/Errors.h"

namespace Velkor::CsvTools {

namespace {

std::string Normalise(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (char c : cell) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return out;
}

struct Column {
    std::size_t index;
    bool exact;  // entered for the header cell as written, not for its normalised form
};

// Every header cell as written, and its normalised form unless that is already taken. A cell
// written twice is a duplicate; a cell written like an earlier cell's normalised form takes the
// key over, since an exact name says more than a normalised one.
std::unordered_map<std::string, Column> BuildTable(const CsvRow& header) {
    std::unordered_map<std::string, Column> table;
    for (std::size_t col = 0; col < header.size(); ++col) {
        const std::string& cell = header[col];
        auto [it, added] = table.try_emplace(cell, Column{col, true});
        if (!added) {
            if (it->second.exact)
                throw engine::ArgumentException(
                    "An item with the same key has already been added. Key: " + cell +
                    " (header columns " + std::to_string(it->second.index) + " and " +
                    std::to_string(col) + ")");
            it->second = Column{col, true};
        }
        table.try_emplace(Normalise(cell), Column{col, false});
    }
    return table;
}

void Create(const CsvRows& rows, std::size_t rowIndex,
            const std::unordered_map<std::string, Column>& table, const engine::RecordType& type,
            void* instance) {
    const CsvRow& cols = rows[rowIndex];
    for (const engine::FieldInfo& f : type.fields) {
        auto it = table.find(f.name);
        if (it == table.end() || it->second.index >= cols.size()) continue;
        const std::size_t col = it->second.index;
        const CellLocation where{rowIndex, col, rows[0][col]};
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
