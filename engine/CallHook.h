#pragma once
// CallHook: how the engine calls game code. A hook (a component's virtual, a trigger or pointer
// notice, a listener, a tween's completion) that raises is caught, written to the log at exception
// level with the name of the object it belongs to, and the caller goes on with the next one: one
// failing component never stops the frame.
//
//     CallHook(c, [&] { c->OnStart(); });
//     if (!CallHook(callback.Owner(), [&] { callback(sender, param); })) Drop(...);
//
// The call itself is inline (the every-frame walk goes through here); only the failure path, which
// reads the owner's name, is out of line.
#include <utility>

namespace engine {

class Component;
class SceneObject;

namespace detail {
// Write the failure being handled; the name is the object's, or none for a null pointer.
[[gnu::cold]] void LogHookFailure(const Component* component);
[[gnu::cold]] void LogHookFailure(const SceneObject* object);
}  // namespace detail

// Calls `hook()`; returns false when it raised (the failure is logged and swallowed). `owner` is
// the component or object the hook belongs to (null: a hook of no object, logged without a name).
template <class Owner, class Hook>
bool CallHook(const Owner* owner, Hook&& hook) {
    try {
        std::forward<Hook>(hook)();
        return true;
    } catch (...) {
        detail::LogHookFailure(owner);
        return false;
    }
}

}  // namespace engine
