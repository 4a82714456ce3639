#include "data/LevelData.h"

#include "data/CsvObjectReader.h"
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
// the asset path and answers none.
HARBOUR_ASSET_DECODER(LevelData, {".csv"}) {
    auto data = std::make_shared<LevelData>();
    data->levelElements =
        Velkor::CsvTools::CsvReader::Deserialize<LevelElement>(file.ReadText(), ',');
    return data;
}
