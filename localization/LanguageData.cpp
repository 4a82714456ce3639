#include "localization/LanguageData.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "data/CsvObjectReader.h"
#include "data/CsvText.h"
#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"

namespace Velkor::Localization {

namespace {

// A cell as an error message shows it: clipped, so one bad row does not flood the log.
std::string Quote(std::string_view cell) {
    return Velkor::CsvTools::CsvText::QuoteCell(cell, '\'', 40);
}

}  // namespace

std::shared_ptr<LanguageData> LanguageData::FromCsv(std::string_view text, std::string_view path) {
    const std::string where(path);
    auto fail = [&](const std::string& what) -> void {
        throw engine::FormatException(where + ": " + what);
    };

    // Editors on some systems save a byte-order mark; it is not part of the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    const auto rows = Velkor::CsvTools::CsvReader::ParseCsv(text, ',');
    if (rows.empty()) fail("the table is empty; expected the header row key,text");
    // A quote that never closes would swallow every later row into one text.
    if (rows.unterminatedQuoteLine != 0)
        fail("line " + std::to_string(rows.unterminatedQuoteLine) +
             ": a quote opens here and never closes; close it with \", or write a quote inside a "
             "quoted text as \"\"");
    if (rows[0].size() != 2 || rows[0][0] != "key" || rows[0][1] != "text")
        fail("line " + std::to_string(rows.LineOf(0)) +
             ": expected the header row key,text, found " +
             Quote(Velkor::CsvTools::CsvText::JoinCells(rows[0])));

    auto table = std::make_shared<LanguageData>();
    auto& keys = table->data.keys;
    auto& values = table->data.values;
    std::unordered_map<std::string, std::size_t> firstRow;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const std::size_t line = rows.LineOf(r);
        const std::string rowName = "line " + std::to_string(line);
        if (row.size() > 2)
            fail(rowName + " (key " + Quote(row[0]) + "): expected 2 cells key,text, found " +
                 std::to_string(row.size()) + "; quote a text that holds a comma");
        const std::string& key = row[0];
        // The parser drops an empty last cell, so "key," arrives as one cell: an empty text.
        std::string value = row.size() == 2 ? row[1] : std::string();
        if (key.empty()) fail(rowName + ": the key is empty");
        if (!Velkor::CsvTools::CsvText::IsUtf8(key)) fail(rowName + ": the key is not valid UTF-8");
        if (!Velkor::CsvTools::CsvText::IsUtf8(value))
            fail(rowName + " (key " + Quote(key) + "): the text is not valid UTF-8");
        auto [it, fresh] = firstRow.emplace(key, line);
        if (!fresh)
            engine::Logger::Warning(where + ": " + rowName + ": the key " + Quote(key) +
                                    " repeats line " + std::to_string(it->second) +
                                    "; the later text is used");
        keys.push_back(key);
        values.push_back(std::move(value));
    }
    table->data.OnAfterDeserialize();
    return table;
}

}  // namespace Velkor::Localization

HARBOUR_ASSET_DECODER(Velkor::Localization::LanguageData, {".csv"}) {
    return Velkor::Localization::LanguageData::FromCsv(file.ReadAll(), file.path);
}
