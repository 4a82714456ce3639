#pragma once
// Finding objects in a built hierarchy by their names, for suites that look inside screens and
// prefabs.
#include <string_view>

#include "engine/SceneObject.h"

namespace support {

// The object at a child path below `root` ("Card/Button": the child Card, then its child
// Button). Raises std::runtime_error naming the first name that is not there.
engine::SceneObject& ChildAt(engine::SceneObject& root, std::string_view path);

}  // namespace support
