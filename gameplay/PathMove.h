#pragma once
// PathMove: a course marker (tagged "Point"). A boat that touches it takes this very list of
// waypoints as its exit course, in the order to be sailed.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class PathMove : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> waypoints;
};
