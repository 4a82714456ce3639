// The player record: the bytes are the stored record text, read directly and through the real
// load path (a preferences file holding it, read when a run starts). Promises: a text the reader
// accepts is JSON, and an accepted record written again reads back equal.
#include <exception>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Json.h"
#include "player/UtilityGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    bool accepted = false;
    DataCreatePlayer direct;
    try {
        direct = DataCreatePlayer::FromJson(text);
        accepted = true;
    } catch (const engine::FormatException&) {
    }
    if (accepted) {
        fuzz::Require(engine::Json::accept(text), "an accepted record is JSON");
        fuzz::Require(DataCreatePlayer::FromJson(direct.ToJson()) == direct,
                      "an accepted record reads back equal");
    }

    const std::filesystem::path& folder = fuzz::FreshFolder();
    engine::Json file = {{"version", 1},
                         {"values", {{UtilityGame::DataCreatePlayerObscured, {{"s", text}}}}}};
    std::ofstream(folder / "prefs.json", std::ios::binary)
        << file.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    engine::HeadlessRun run(engine::RunSettings{.storageFolder = folder});
    DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer();
    if (accepted && engine::Json::accept(text) && text.find('\0') == std::string::npos)
        fuzz::Require(loaded == direct, "the load path reads the record as the reader does");
    return 0;
}
