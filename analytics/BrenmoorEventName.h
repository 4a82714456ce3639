#pragma once
// The event names of this game's own events, on top of the framework's table (so ID, CATEGORY,
// NAME and the general names are reachable through it too). Wire format: never change a value;
// "update_resouce" is the name the service has always received.
#include <string>
#include <string_view>

#include "analytics/BaseEventNames.h"

class BrenmoorEventName : public BaseEventNames {
  public:
    BrenmoorEventName() = delete;

    static inline std::string TAB_TO_PLAY = "tab_to_play";
    static inline std::string BUTTON_CLICK = "button_click";
    static inline std::string STAGE_START = "stage_start";
    static inline std::string STAGE_END = "stage_end";
    static inline std::string UPDATE_RESOURCE = "update_resouce";
    static inline std::string online_time = "online_time";
    static constexpr std::string_view AdLocSceneLoadData = "scene_load_data";
    static constexpr std::string_view ShowAdsFailed = "show_ads_failed";
    static constexpr std::string_view AdsSkipped = "ads_skipped";
    static constexpr std::string_view NoAds = "no_ads";
    static inline std::string ADS_IMPRESSION = "ads_impression";
    static inline std::string SKILL_PICK = "skill_pick";
    static inline std::string ADS_COMPLETE_10 = "ads_complete_10";
    static inline std::string ADS_COMPLETE_20 = "ads_complete_20";
};
