/*
 * Logs the exception being handled, so both overloads must run inside a catch block; a component
 * is reduced to its owner.
 */
#include "engine/CallHook.h"

#include "engine/Logger.h"
#include "engine/SceneObject.h"

namespace engine::detail {

void LogHookFailure(const SceneObject* object) {
    Logger::Exception(DescribeCurrentException(), object ? std::string_view(object->Name()) : "");
}

void LogHookFailure(const Component* component) {
    LogHookFailure(component ? &component->Owner() : nullptr);
}

}  // namespace engine::detail
