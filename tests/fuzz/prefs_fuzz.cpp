// The preferences file through the real load path: the bytes are the file on disk, a run starts
// and reads it, the game loads its record from it, and the store is saved and read again.
// Promises: whatever the file, a save of what was read (when one is allowed) reads back the same.
#include <exception>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::FreshFolder();
    std::ofstream(folder / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::HeadlessRun run(engine::RunSettings{.storageFolder = folder});
    DataCreatePlayer record = UtilityGame::LoadDataCreatePlayer();
    const std::string language = engine::Preferences::GetString(UtilityGame::LanguageSetting);
    const float music = engine::Preferences::GetFloat(UtilityGame::VolumeMusic, 0.5f);
    UtilityGame::SaveUserData(record);
    if (engine::Preferences::Save()) {
        engine::Preferences::Load();
        fuzz::Require(UtilityGame::LoadDataCreatePlayer() == record, "the saved record reads back");
        fuzz::Require(engine::Preferences::GetString(UtilityGame::LanguageSetting) == language,
                      "a saved text reads back");
        const float again = engine::Preferences::GetFloat(UtilityGame::VolumeMusic, 0.5f);
        fuzz::Require(again == music || (again != again && music != music),
                      "a saved float reads back");
    }
    return 0;
}
