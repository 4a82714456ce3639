/*
 * Resolves a button's target, component and operation names to a registered operation and calls
 * it. FindBinding searches afresh for the start check and for each press and keeps nothing, so a
 * target or name changed at run time takes effect at the next press.
 */
#include "engine/ui/Button.h"

#include <typeindex>

#include "engine/Logger.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

// Either all three are set or all are null, so callers test `operation` alone.
struct Bound {
    Component* component = nullptr;
    const RecordType* type = nullptr;
    const OperationInfo* operation = nullptr;
};

Bound FindBinding(const Button& b) {
    SceneObject* o = b.target.Get();
    if (!o || b.operation.empty()) return {};
    for (auto& c : o->Components()) {
        if (c->IsDestroying()) continue;
        const Component& component = *c;
        const RecordType* t = Fields::Find(std::type_index(typeid(component)));
        if (!t) continue;
        if (!b.component.empty() && t->name != b.component && t->fullName != b.component) continue;
        // A component without the operation does not end the search; a later one may still supply
        // it.
        if (const OperationInfo* op = t->FindOperation(b.operation)) return {c.get(), t, op};
    }
    return {};
}

// Expects that FindBinding has just failed; the last case also covers a matching component that is
// being destroyed.
void ReportUnbound(const Button& b) {
    std::string where = "Screens: button '" + b.Owner().Name() + "'";
    if (b.operation.empty()) {
        Logger::Error(where + " names no operation");
    } else if (!b.target.Get()) {
        Logger::Error(where + " has no target for operation '" + b.operation + "'");
    } else {
        Logger::Error(where + ": object '" + b.target->Name() + "' has no " +
                      (b.component.empty() ? std::string("component") : b.component) +
                      " with the operation '" + b.operation + "'");
    }
}

}  // namespace

bool Button::HasOperation() const {
    return FindBinding(*this).operation != nullptr;
}

bool Button::Press() {
    if (busy_) return false;
    Bound bound = FindBinding(*this);
    if (!bound.operation) {
        ReportUnbound(*this);
        return false;
    }
    // Set before the call, so that an operation that clears the busy state itself is not overruled
    // afterwards, and a press made from within it is refused.
    if (busyOnPress) busy_ = true;
    bound.operation->call(bound.type->fromComponent(bound.component));
    return true;
}

Color Button::CurrentColor() const {
    if (!interactable) return disabledColor;
    return held_ || busy_ ? pressedColor : color;
}

void Button::OnStart() {
    if (!HasOperation()) ReportUnbound(*this);
}

}  // namespace engine

// The strings are the names screen content uses, so changing one breaks content that sets it. The
// held and busy states are not registered.
HARBOUR_COMPONENT(engine::Button) {
    r.Field("target", &engine::Button::target);
    r.Field("operation", &engine::Button::operation);
    r.Field("component", &engine::Button::component);
    r.Field("interactable", &engine::Button::interactable);
    r.Field("color", &engine::Button::color);
    r.Field("pressedColor", &engine::Button::pressedColor);
    r.Field("disabledColor", &engine::Button::disabledColor);
    r.Field("radius", &engine::Button::radius);
    r.Field("busyOnPress", &engine::Button::busyOnPress);
    r.Field("selected", &engine::Button::selected);
    r.Field("selectedOutline", &engine::Button::selectedOutline);
    r.Field("selectedWidth", &engine::Button::selectedWidth);
}
