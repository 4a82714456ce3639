#include "data/LevelData.h"

#include <string>

#include "data/ConfigurationSheet.h"
#include "engine/Assets.h"
#include "engine/Fields.h"

HARBOUR_RECORD(LevelElement) {
    r.Field("level", &LevelElement::level);
    r.Field("numberRequire", &LevelElement::numberRequire);
}

HARBOUR_RECORD(LevelData) {
    r.Field("levelElements", &LevelData::levelElements);
}

// One sheet row per element. A sheet the reader refuses raises; the asset loader logs that with
// the asset path and answers none. Rows that load but cannot be meant (no level number, a level
// that needs no boat) are kept as authored and warned about with the sheet's path and line.
HARBOUR_ASSET_DECODER(LevelData, {".csv"}) {
    using Velkor::CsvTools::ConfigurationSheet;
    auto sheet = ConfigurationSheet::Read<LevelElement>(file, "LevelData");
    for (std::size_t i = 0; i < sheet.records.size(); ++i) {
        const LevelElement& e = sheet.records[i];
        if (e.numberRequire <= 0)
            ConfigurationSheet::Warn("LevelData", file, sheet.lines[i],
                                     "numberRequire is " + std::to_string(e.numberRequire) +
                                         " for level " + std::to_string(e.level) +
                                         "; at least 1 boat must leave to complete a level");
    }
    auto data = std::make_shared<LevelData>();
    data->levelElements = std::move(sheet.records);
    return data;
}
