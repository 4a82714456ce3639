#include "analytics/BaseEventNames.h"

#include "engine/Engine.h"

// The static names may be reassigned during a run; every run starts from the wire values.
[[maybe_unused]] static const bool kBaseEventNamesReset = [] {
    engine::Engine::AddRunReset([] {
        BaseEventNames::ID = "id";
        BaseEventNames::CATEGORY = "category";
        BaseEventNames::NAME = "name";
    });
    return true;
}();
