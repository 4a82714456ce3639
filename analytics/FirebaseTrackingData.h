#pragma once
// FirebaseTrackingData: one event held back until the analytics layer is ready.
#include <string>
#include <vector>

#include "sdk/AnalyticsSdk.h"

class FirebaseTrackingData {
  public:
    using Parameters = std::vector<sdk::AnalyticsParameter>;

    FirebaseTrackingData(std::string eventName, Parameters args)
        : eventName(std::move(eventName)), args(std::move(args)) {}

    // Sends the event to the run's analytics service at once, without any check (main thread).
    void LogEvent() const;
    // Sends it to `sdk` (any thread).
    void LogEvent(sdk::AnalyticsSdk& sdk) const;

    bool operator==(const FirebaseTrackingData&) const = default;

    std::string eventName;
    Parameters args;
};
