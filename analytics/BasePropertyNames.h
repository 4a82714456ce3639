#pragma once
// User-property names (wire format: never change a value; "VIRTURAL" is the name as it has always
// been spelled). Static fields, restored for every run. Never instantiated.
#include <string>

class BasePropertyNames {
  public:
    BasePropertyNames() = delete;

    static inline std::string LEVEL = "level";
    static inline std::string SESSION_PLAY = "session_play";
    static inline std::string VIRTURAL_MONEY_ACHIEVE = "money_achieve_gem";
    static inline std::string VIRTURAL_MONEY_SPEND = "money_spend_gem";
    static inline std::string CUSTOM_MONEY_ACHIEVE = "money_achieve_";
    static inline std::string CUSTOM_MONEY_SPEND = "money_spend_";
    static inline std::string VIP = "vip";
    static inline std::string IAP_COUNT = "iap_count";
    static inline std::string REVENUE = "revenue";
    static inline std::string STAGE_MAX = "stage_max";
    static inline std::string STAGE_MAX_NORMAL = "stage_max_normal";
    static inline std::string STAGE_LAST = "stage_last";
    static inline std::string APPSFLYER_ID = "appsflyer_id";
    static inline std::string HERO_ID = "hero_id";
    static inline std::string ONLINE_TIME = "online_time";
    static inline std::string CREATED_TIMESTAMP = "created_timestamp";
    static inline std::string NUMBER_ADS = "number_ads";
    static inline std::string INTERSTITIAL_ADS = "interstitial_ads";
};
