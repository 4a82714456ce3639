#include "analytics/BaseEventNames.h"

#include "analytics/NameTableReset.h"

// The static names may be reassigned during a run; every run starts from the wire values that
// the declarations give.
[[maybe_unused]] static const bool kBaseEventNamesReset = NameTableReset::Register({
    &BaseEventNames::ID,
    &BaseEventNames::CATEGORY,
    &BaseEventNames::NAME,
});
