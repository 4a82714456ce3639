#include "EngineTestComponents.h"

#include <stdexcept>

namespace enginetest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::OnCreate() { Journal().push_back(label + ":create"); }
void Recorder::OnEnable() { Journal().push_back(label + ":enable"); }
void Recorder::OnStart() { Journal().push_back(label + ":start"); }
void Recorder::OnUpdate() {
    Journal().push_back(label + ":update");
    if (throwOnUpdate) throw std::runtime_error("update failed on purpose");
}
void Recorder::OnLateUpdate() { Journal().push_back(label + ":late"); }
void Recorder::OnDisable() { Journal().push_back(label + ":disable"); }
void Recorder::OnDestroy() { Journal().push_back(label + ":destroy"); }
void Recorder::OnApplicationPause(bool paused) { Journal().push_back(label + (paused ? ":pause" : ":resume")); }
void Recorder::OnApplicationQuit() { Journal().push_back(label + ":quit"); }

}  // namespace enginetest

HARBOUR_COMPONENT(enginetest::Recorder) {
    r.Field("label", &enginetest::Recorder::label);
    r.Field("value", &enginetest::Recorder::value);
    r.Field("target", &enginetest::Recorder::target);
    r.Field("peer", &enginetest::Recorder::peer);
    r.Field("peers", &enginetest::Recorder::peers);
}
HARBOUR_COMPONENT(enginetest::Quiet) { r.Field("speed", &enginetest::Quiet::speed); }
