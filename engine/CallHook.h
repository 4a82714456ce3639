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
#include <cstddef>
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

// Calls `hook(component)`, through CallHook, on each component of `object` that is active and
// enabled, in order: a notice to an object (a trigger, a press). Components are removed only at
// the end of the frame, so the walk by index holds; ones added by a hook do not hear this notice.
template <class Target, class Hook>
void CallHooks(Target& object, Hook&& hook) {
    const std::size_t n = object.Components().size();
    for (std::size_t i = 0; i < n && i < object.Components().size(); ++i) {
        auto* c = object.Components()[i].get();
        if (c->IsActiveAndEnabled()) CallHook(c, [&] { hook(*c); });
    }
}

}  // namespace engine
