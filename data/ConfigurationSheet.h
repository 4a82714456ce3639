#pragma once
// ConfigurationSheet: reads a configuration asset's sheet into flat records and keeps, for each
// record, the line of the sheet it came from, so that the asset's decoder can warn about values
// that load but make no sense ("Configuration/LevelData.csv:5: numberRequire is 0 ...").
//
// A row whose first cell is empty is no record to the object reader; in a flat sheet that is an
// authoring slip, so it is reported with its line rather than dropped without a word.
#include <string>
#include <string_view>
#include <vector>

#include "data/CsvObjectReader.h"
#include "engine/Assets.h"

namespace Velkor::CsvTools {

template <class T>
struct SheetRecords {
    std::vector<T> records;
    std::vector<std::size_t> lines;  // lines[i]: the 1-based sheet line of records[i]
};

class ConfigurationSheet {
  public:
    ConfigurationSheet() = delete;

    // Reads the asset file's sheet; failures of the reader are raised as they are. Rows that are
    // skipped are warned about under `subsystem`.
    template <class T>
    static SheetRecords<T> Read(const engine::AssetFile& file, std::string_view subsystem) {
        const CsvRows rows = CsvReader::ParseCsv(file.ReadText(), ',');
        SheetRecords<T> out;
        out.lines = RecordLines(rows, file, subsystem);
        out.records = CsvReader::Deserialize<T>(rows);
        return out;
    }

    // Writes "<subsystem>: <file>:<line>: <what>" at warning level.
    static void Warn(std::string_view subsystem, const engine::AssetFile& file, std::size_t line,
                     std::string_view what);

  private:
    static std::vector<std::size_t> RecordLines(const CsvRows& rows, const engine::AssetFile& file,
                                                std::string_view subsystem);
};

}  // namespace Velkor::CsvTools
