#include "sound/SoundData.h"

#include <cstdio>
#include <string>

#include "data/ConfigurationSheet.h"
#include "data/LoadResourcesController.h"
#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/Logger.h"

HARBOUR_RECORD(SoundElement) {
    r.Field("soundName", &SoundElement::soundName);
    r.Field("audioType", &SoundElement::audioType);
    r.Field("clip", &SoundElement::clip);
    r.Field("volume", &SoundElement::volume);
    r.Field("loop", &SoundElement::loop);
    r.Field("persist", &SoundElement::persist);
    r.Field("fadeInSeconds", &SoundElement::fadeInSeconds);
    r.Field("fadeOutSeconds", &SoundElement::fadeOutSeconds);
}

HARBOUR_RECORD(SoundData) {
    r.Field("soundElements", &SoundData::soundElements);
}

namespace {
std::string Shown(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

// A catalogue row as the sheet holds it: the clip is an asset path, resolved after reading.
struct SoundDataSheetRow : SoundElement {
    std::string clipPath;
};

HARBOUR_RECORD(SoundDataSheetRow) {
    r.Field("soundName", &SoundDataSheetRow::soundName);
    r.Field("audioType", &SoundDataSheetRow::audioType);
    r.Field("clip", &SoundDataSheetRow::clipPath);
    r.Field("volume", &SoundDataSheetRow::volume);
    r.Field("loop", &SoundDataSheetRow::loop);
    r.Field("persist", &SoundDataSheetRow::persist);
    r.Field("fadeInSeconds", &SoundDataSheetRow::fadeInSeconds);
    r.Field("fadeOutSeconds", &SoundDataSheetRow::fadeOutSeconds);
}

// A sheet the reader refuses raises; the asset loader logs that with the asset path and answers
// none. A clip path without a clip leaves that cue without one, with a warning naming both. A
// volume outside 0 to 1 is kept as authored (the channel clamps what it plays) and warned about
// with the sheet's path and line.
HARBOUR_ASSET_DECODER(SoundData, {".csv"}) {
    using Velkor::CsvTools::ConfigurationSheet;
    auto sheet = ConfigurationSheet::Read<SoundDataSheetRow>(file, "SoundData");
    std::vector<SoundDataSheetRow>& rows = sheet.records;
    auto data = std::make_shared<SoundData>();
    data->soundElements.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SoundDataSheetRow& row = rows[i];
        SoundElement element = static_cast<SoundElement&>(row);
        if (!(element.volume >= 0.0f && element.volume <= 1.0f))
            ConfigurationSheet::Warn(
                "SoundData", file, sheet.lines[i],
                "volume is " + Shown(element.volume) + "; a volume runs from 0 to 1");
        if (!row.clipPath.empty()) {
            if (engine::Assets::Exists(typeid(engine::AudioClip), row.clipPath))
                element.clip = engine::Assets::Load<engine::AudioClip>(row.clipPath);
            if (!element.clip)
                engine::Logger::Warning("SoundData: no audio clip at '" + row.clipPath +
                                        "' at line " + std::to_string(sheet.lines[i]) + " of '" +
                                        file.path + "'");
        }
        data->soundElements.push_back(std::move(element));
    }
    return data;
}

std::shared_ptr<const SoundData> LoadResourcesController::LoadSoundData() {
    return Load<SoundData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "SoundData");
}
