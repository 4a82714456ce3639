#include "analytics/BaseParamNames.h"

#include "engine/Engine.h"

// The static names may be reassigned during a run; every run starts from the wire values.
[[maybe_unused]] static const bool kBaseParamNamesReset = [] {
    engine::Engine::AddRunReset([] {
        BaseParamNames::ID = "id";
        BaseParamNames::CATEGORY = "category";
        BaseParamNames::NAME = "name";
        BaseParamNames::SOURCE_ID = "source_id";
        BaseParamNames::RESULT = "result";
    });
    return true;
}();
