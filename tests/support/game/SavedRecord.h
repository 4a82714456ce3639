#pragma once
// The player record as it reached the disk: read from the preferences file in a storage folder,
// as the next start of the game would load it.
#include <filesystem>
#include <optional>

#include "player/DataCreatePlayer.h"

namespace support {

// The record in `storage`'s preferences file; none when the file has never been written or holds
// no record.
std::optional<DataCreatePlayer> StoredRecord(const std::filesystem::path& storage);

}  // namespace support
