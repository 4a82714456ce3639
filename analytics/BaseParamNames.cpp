#include "analytics/BaseParamNames.h"

#include "analytics/NameTableReset.h"

// The static names may be reassigned during a run; every run starts from the wire values that
// the declarations give.
[[maybe_unused]] static const bool kBaseParamNamesReset = NameTableReset::Register({
    &BaseParamNames::ID,
    &BaseParamNames::CATEGORY,
    &BaseParamNames::NAME,
    &BaseParamNames::SOURCE_ID,
    &BaseParamNames::RESULT,
});
