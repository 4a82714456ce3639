#include "analytics/BrenmoorParamNames.h"

#include "engine/Engine.h"

// The static names may be reassigned during a run; every run starts from the wire values.
[[maybe_unused]] static const bool kBrenmoorParamNamesReset = [] {
    engine::Engine::AddRunReset([] {
        BrenmoorParamNames::AD_TYPE = "ad_type";
        BrenmoorParamNames::AD_LOCATION = "ad_location";
    });
    return true;
}();
