#pragma once
// Small components that record what the engine calls on them, for the engine's own tests.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace enginetest {

// Every hook appends "<name>:<hook>" to one shared journal.
std::vector<std::string>& Journal();

class Recorder : public engine::Component {
public:
    std::string label = "r";
    int value = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<Recorder>> peers;
    bool throwOnUpdate = false;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

// A component with no every-frame hook.
class Quiet : public engine::Component {
public:
    float speed = 5;
};

}  // namespace enginetest
