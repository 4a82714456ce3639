#include "analytics/BrenmoorEventName.h"

#include "engine/Engine.h"

// The static names may be reassigned during a run; every run starts from the wire values.
[[maybe_unused]] static const bool kBrenmoorEventNameReset = [] {
    engine::Engine::AddRunReset([] {
        BrenmoorEventName::TAB_TO_PLAY = "tab_to_play";
        BrenmoorEventName::BUTTON_CLICK = "button_click";
        BrenmoorEventName::STAGE_START = "stage_start";
        BrenmoorEventName::STAGE_END = "stage_end";
        BrenmoorEventName::UPDATE_RESOURCE = "update_resouce";
        BrenmoorEventName::online_time = "online_time";
        BrenmoorEventName::ADS_IMPRESSION = "ads_impression";
        BrenmoorEventName::SKILL_PICK = "skill_pick";
        BrenmoorEventName::ADS_COMPLETE_10 = "ads_complete_10";
        BrenmoorEventName::ADS_COMPLETE_20 = "ads_complete_20";
    });
    return true;
}();
