// Scene and prefab documents: any JSON document instantiated as a prefab in a fresh run, then a
// few frames stepped, so the created, enabled and started hooks of what it made all run.
#include <exception>

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Json.h"
#include "engine/Prefab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Json doc = engine::Json::parse(fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    engine::HeadlessRun run(engine::RunSettings{.storageFolder = fuzz::FreshFolder()});
    engine::Prefab prefab("Fuzz/Document", std::move(doc));
    try {
        prefab.Instantiate();
    } catch (const engine::FormatException&) {
    }
    run.Step(3);
    return 0;
}
