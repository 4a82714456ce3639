/*
 * Sends one stored event through the current or a given service.
 */
#include "analytics/FirebaseTrackingData.h"

void FirebaseTrackingData::LogEvent() const {
    LogEvent(*sdk::AnalyticsSdk::Current());
}

void FirebaseTrackingData::LogEvent(sdk::AnalyticsSdk& sdk) const {
    sdk.LogEvent(eventName, args);
}
