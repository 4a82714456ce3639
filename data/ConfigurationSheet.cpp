/*
 * Finds the sheet line behind each record of a flat sheet and words the warnings that point at
 * such lines. RecordLines sends the rows it passes over through the same Warn that callers use.
 */
#include "data/ConfigurationSheet.h"

#include "data/CsvText.h"
#include "engine/Logger.h"

namespace Velkor::CsvTools {

namespace {
std::string ShownName(const engine::AssetFile& file) {
    return file.path + file.file.extension().string();
}
}  // namespace

void ConfigurationSheet::Warn(std::string_view subsystem, const engine::AssetFile& file,
                              std::size_t line, std::string_view what) {
    engine::Logger::Warning(std::string(subsystem) + ": " + ShownName(file) + ":" +
                            std::to_string(line) + ": " + std::string(what));
}

std::vector<std::size_t> ConfigurationSheet::RecordLines(const CsvRows& rows,
                                                         const engine::AssetFile& file,
                                                         std::string_view subsystem) {
    std::vector<std::size_t> lines;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (CsvReader::IsRecordRow(rows[r])) {
            lines.push_back(rows.LineOf(r));
            continue;
        }
        Warn(subsystem, file, rows.LineOf(r),
             "the first cell is empty, so the row is not read (it holds " +
                 CsvText::QuoteCell(CsvText::JoinCells(rows[r]), '\'') + ")");
    }
    return lines;
}

}  // namespace Velkor::CsvTools
