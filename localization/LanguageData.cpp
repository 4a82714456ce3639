/*
 * Decodes a key,text table into a lookup of localized texts and repairs its gaps. FromCsv throws
 * when the table as a whole is unusable, but leaves out single bad rows and remembers their keys.
 * The asset decoder then loads the same category from the fallback folder and FillRefused copies
 * in the texts for those keys. Keys that are simply absent from a table are not filled.
 */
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
    namespace CsvText = Velkor::CsvTools::CsvText;
    const std::string where(path);
    // For faults that make the whole table unusable; it always throws, so the code after a call
    // may rely on the check having passed.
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
             ": expected the header row key,text, found " + Quote(CsvText::JoinCells(rows[0])));

    auto table = std::make_shared<LanguageData>();
    auto& keys = table->data.keys;
    auto& values = table->data.values;
    std::unordered_map<std::string, std::size_t> firstRow;
    // A row that cannot be trusted is left out alone; its key (when readable) is remembered.
    auto refuse = [&](const std::string& rowName, const std::string& key, const std::string& why) {
        const bool keyKnown = !key.empty() && CsvText::IsUtf8(key);
        engine::Logger::Error(where + ": " + rowName +
                              (keyKnown ? " (key " + Quote(key) + ")" : std::string()) + ": " +
                              why + "; the row is left out, the rest of the table is kept");
        if (keyKnown) table->refusedKeys.push_back(key);
    };
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // Taken from the reader, not from r, because a quoted text may span several lines and
        // shift the rows after it.
        const std::size_t line = rows.LineOf(r);
        const std::string rowName = "line " + std::to_string(line);
        const std::string& key = row[0];
        // An unquoted comma is the usual cause: the row greeting,Hello, you arrives as three
        // cells.
        if (row.size() > 2) {
            refuse(rowName, key,
                   "expected 2 cells key,text, found " + std::to_string(row.size()) +
                       "; quote a text that holds a comma");
            continue;
        }
        // The parser drops an empty last cell, so "key," arrives as one cell: an empty text.
        std::string value = row.size() == 2 ? row[1] : std::string();
        if (key.empty()) {
            refuse(rowName, key, "the key is empty");
            continue;
        }
        if (!CsvText::IsUtf8(key)) {
            refuse(rowName, key, "the key is not valid UTF-8");
            continue;
        }
        if (!CsvText::IsUtf8(value)) {
            refuse(rowName, key, "the text is not valid UTF-8");
            continue;
        }
        auto [it, fresh] = firstRow.emplace(key, line);
        if (!fresh)
            engine::Logger::Warning(where + ": " + rowName + ": the key " + Quote(key) +
                                    " repeats line " + std::to_string(it->second) +
                                    "; the later text is used");
        // Repeats are appended too; keys and values must stay the same length, with each text at
        // its key's index.
        keys.push_back(key);
        values.push_back(std::move(value));
    }
    // The lists were filled directly, so the lookup has to be brought into step once all rows are
    // in; FillRefused depends on it.
    table->data.OnAfterDeserialize();
    return table;
}

void LanguageData::FillRefused(const LanguageData& fallback) {
    for (const std::string& key : refusedKeys) {
        // Skips a key that another row supplied correctly, and a key refused twice that was
        // already filled on its first turn.
        if (data.find(key) != data.end()) continue;
        auto text = fallback.data.find(key);
        if (text == fallback.data.end()) continue;
        // The lists and the lookup are both updated by hand, since OnAfterDeserialize has already
        // run for this table.
        data.keys.push_back(key);
        data.values.push_back(text->second);
        data[key] = text->second;
    }
}

// Swaps the language folder: "Localization/fr/Menu.csv" splits into folder "fr" and category
// "Menu.csv", and the category is joined to kFallbackFolder. Paths outside the root, without a
// folder or nested more deeply give an empty string, meaning no fallback.
std::string LanguageData::FallbackPath(std::string_view path) {
    constexpr std::string_view kRoot = "Localization/";
    if (!path.starts_with(kRoot)) return {};
    const std::string_view rest = path.substr(kRoot.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0) return {};
    const std::string_view folder = rest.substr(0, slash);
    const std::string_view category = rest.substr(slash + 1);
    // The fallback folder's own tables get no fallback; otherwise the decoder would ask for the
    // very file it is decoding.
    if (folder == kFallbackFolder || category.empty() ||
        category.find('/') != std::string_view::npos)
        return {};
    return std::string(kRoot) + kFallbackFolder + "/" + std::string(category);
}

}  // namespace Velkor::Localization

HARBOUR_ASSET_DECODER(Velkor::Localization::LanguageData, {".csv"}) {
    using Velkor::Localization::LanguageData;
    std::shared_ptr<LanguageData> table = LanguageData::FromCsv(file.ReadAll(), file.path);
    // The second table is loaded only when rows were refused.
    if (table->refusedKeys.empty()) return table;
    if (const std::string path = LanguageData::FallbackPath(file.path); !path.empty())
        if (auto fallback = engine::Assets::Load<LanguageData>(path)) table->FillRefused(*fallback);
    return table;
}
