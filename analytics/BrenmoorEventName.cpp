#include "analytics/BrenmoorEventName.h"

#include "analytics/NameTableReset.h"

// The static names may be reassigned during a run; every run starts from the wire values that
// the declarations give.
[[maybe_unused]] static const bool kBrenmoorEventNameReset = NameTableReset::Register({
    &BrenmoorEventName::TAB_TO_PLAY,
    &BrenmoorEventName::BUTTON_CLICK,
    &BrenmoorEventName::STAGE_START,
    &BrenmoorEventName::STAGE_END,
    &BrenmoorEventName::UPDATE_RESOURCE,
    &BrenmoorEventName::online_time,
    &BrenmoorEventName::ADS_IMPRESSION,
    &BrenmoorEventName::SKILL_PICK,
    &BrenmoorEventName::ADS_COMPLETE_10,
    &BrenmoorEventName::ADS_COMPLETE_20,
});
