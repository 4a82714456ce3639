#pragma once
// AnalyticsSdk: the operations the game's analytics layer needs of an analytics service, and the
// run's instance of it. The default instance is AnalyticsStandIn, which writes what it is sent to
// a local file; tests install their own configured stand-in with Install.
//
// Threads: the dependency check completes on a worker thread and its continuation runs there, so
// every operation may be called from the main thread and from that continuation at once.
// Current and Install are main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Engine.h"

namespace sdk {

// The outcome of the dependency check. Only Available lets the service run.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

// The status's name as written in log lines ("UnavailableMissing").
std::string_view DependencyStatusName(DependencyStatus status);

// One event parameter: a name with a text, a 64-bit integer or a double. There is deliberately no
// constructor from int, bool or float: the caller decides how those travel.
struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    AnalyticsParameter(std::string_view name, std::string_view value)
        : name(name), value(std::string(value)) {}
    AnalyticsParameter(std::string_view name, const char* value)
        : name(name), value(std::string(value ? value : "")) {}
    AnalyticsParameter(std::string_view name, std::string value)
        : name(name), value(std::move(value)) {}
    AnalyticsParameter(std::string_view name, std::int64_t value) : name(name), value(value) {}
    AnalyticsParameter(std::string_view name, double value) : name(name), value(value) {}

    bool operator==(const AnalyticsParameter&) const = default;

    std::string name;
    Value value;
};

class AnalyticsSdk : public engine::RunService {
  public:
    using CheckContinuation = std::function<void(DependencyStatus)>;

    virtual ~AnalyticsSdk() = default;

    // Starts the check; `continuation` runs once with the status, later, on a worker thread.
    virtual void CheckAndFixDependenciesAsync(CheckContinuation continuation) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void LogEvent(std::string_view name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;

    // Finishes pending work (waits for worker threads; continuations not yet begun are dropped).
    // The run calls it before it lets go of the instance.
    void Shutdown() override {}

    // The run's service: the one installed, else a new AnalyticsStandIn with default settings.
    static std::shared_ptr<AnalyticsSdk> Current();
    // Replaces the run's service (the previous one is shut down). Null goes back to the default.
    static void Install(std::shared_ptr<AnalyticsSdk> sdk);
};

}  // namespace sdk
