#include "analytics/BrenmoorParamNames.h"

#include "analytics/NameTableReset.h"

// The static names may be reassigned during a run; every run starts from the wire values that
// the declarations give.
[[maybe_unused]] static const bool kBrenmoorParamNamesReset = NameTableReset::Register({
    &BrenmoorParamNames::AD_TYPE,
    &BrenmoorParamNames::AD_LOCATION,
});
