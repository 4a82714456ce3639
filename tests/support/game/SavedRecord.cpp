/*
 * Parses the preferences file directly, so a suite sees what is on disk and not values still held
 * in memory.
 */
#include "tests/support/game/SavedRecord.h"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Json.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

namespace support {

std::optional<DataCreatePlayer> StoredRecord(const std::filesystem::path& storage) {
    std::ifstream in(storage / engine::Preferences::kFileName);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = engine::Json::parse(text.str());
    const auto& values = doc.at("values");
    // A missing key means no record yet, while malformed JSON or a missing "values" throws.
    if (!values.contains(UtilityGame::DataCreatePlayerObscured)) return std::nullopt;
    return DataCreatePlayer::FromJson(
        values.at(UtilityGame::DataCreatePlayerObscured).at("s").get<std::string>());
}

}  // namespace support
