#include "engine/PointerHooks.h"

#include <vector>

#include "engine/CallHook.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

struct Press {
    int fingerId = 0;
    Ref<SceneObject> object;
};

struct State {
    std::vector<Press> presses;
    LayerMask mask = kAllLayers;
    std::vector<Ref<Component>> handlers;  // components whose type handles presses
    int casts = 0;
};

State& S() {
    return RunState<State>();
}

void Send(SceneObject& object, bool down) {
    CallHooks(object, [down](Component& c) {
        if (down)
            c.OnPointerDown();
        else
            c.OnPointerUp();
    });
}

// Whether a press could reach anyone: some live handler is active and enabled. Drops the dead.
bool AnyoneListens(State& s) {
    std::erase_if(s.handlers, [](const Ref<Component>& c) { return !c; });
    for (const Ref<Component>& c : s.handlers)
        if (c->IsActiveAndEnabled()) return true;
    return false;
}

}  // namespace

namespace detail {
void NotePressHandler(Component& component) {
    S().handlers.emplace_back(&component);
}
}  // namespace detail

int PointerHooks::CastCount() {
    return S().casts;
}

void PointerHooks::SetLayerMask(LayerMask mask) {
    S().mask = mask;
}

LayerMask PointerHooks::GetLayerMask() {
    return S().mask;
}

void PointerHooks::Dispatch() {
    State& s = S();
    if (Input::Touches().empty() && s.presses.empty()) return;
    // A hook may read input or start presses of its own: work from a copy of the touches.
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            Camera* camera = Camera::Main();
            if (!camera || !AnyoneListens(s)) continue;
            ++s.casts;
            auto hit = Physics::Raycast(camera->ScreenPointToRay({t.position.x, t.position.y, 0}),
                                        Physics::kInfinity, s.mask);
            if (!hit || !hit->collider) continue;
            SceneObject& object = hit->collider->Owner();
            s.presses.push_back({t.fingerId, Ref<SceneObject>(&object)});
            Send(object, true);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            for (std::size_t i = 0; i < s.presses.size(); ++i) {
                if (s.presses[i].fingerId != t.fingerId) continue;
                SceneObject* object = s.presses[i].object.Get();
                s.presses.erase(s.presses.begin() + static_cast<std::ptrdiff_t>(i));
                if (object && !object->IsDestroying() && t.phase == TouchPhase::Ended)
                    Send(*object, false);
                break;
            }
        }
    }
    // A finger that is gone without an end (the run let go of its touches) presses nothing more.
    std::erase_if(s.presses, [&](const Press& p) {
        for (const Touch& t : touches)
            if (t.fingerId == p.fingerId) return false;
        return true;
    });
}

}  // namespace engine
