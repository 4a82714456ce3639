#include "analytics/FirebaseTrackingData.h"

void FirebaseTrackingData::LogEvent() const {
    LogEvent(*engine::AnalyticsSdk::Current());
}

void FirebaseTrackingData::LogEvent(engine::AnalyticsSdk& sdk) const {
    sdk.LogEvent(eventName, args);
}
