#include "engine/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/CallHook.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

struct Running {
    Ref<SceneObject> object;
    Vector3 from, to;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    bool dead = false;
};

struct State {
    std::vector<Running> tweens;
    // Makes an Advance called from a completion return at once, so it cannot compact the list
    // under the outer loop.
    bool advancing = false;
};

State& S() {
    return RunState<State>();
}

// The pointer leads into the vector and holds only until the next push_back or Compact.
Running* Find(const SceneObject& object) {
    for (auto& t : S().tweens)
        if (!t.dead && t.object.Get() == &object) return &t;
    return nullptr;
}

void Compact() {
    auto& v = S().tweens;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Running& t) { return t.dead; }), v.end());
}

}  // namespace

float Tween::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            // Halfway in time is already three quarters of the way: 1 - 0.5 * 0.5 = 0.75.
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

void Tween::Move(SceneObject& object, Vector3 target, float seconds, Ease ease,
                 std::function<void()> onComplete) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds >= 0))
        throw ArgumentOutOfRangeException(
            "Tween::Move: the duration must be 0 or more seconds, not " + std::to_string(seconds));
    if (Running* old = Find(object)) old->dead = true;
    Running t;
    t.object.Reset(&object);
    t.from = object.GetTransform().Position();
    t.to = target;
    t.duration = seconds;
    t.ease = ease;
    t.onComplete = std::move(onComplete);
    S().tweens.push_back(std::move(t));
}

void Tween::Kill(SceneObject& object, bool complete) {
    Running* t = Find(object);
    if (!t) return;
    t->dead = true;
    if (!complete) return;
    object.GetTransform().SetPosition(t->to);
    // Taken out of the entry before the call, because the completion may start a tween and
    // reallocate the list.
    auto done = std::move(t->onComplete);
    if (done) done();
}

bool Tween::IsTweening(const SceneObject& object) {
    return Find(object) != nullptr;
}

int Tween::RunningCount() {
    int n = 0;
    // Objects being destroyed are left out even before Advance has marked their tweens dead.
    for (auto& t : S().tweens)
        if (!t.dead && t.object && !t.object->IsDestroying()) ++n;
    return n;
}

void Tween::Advance(float seconds) {
    State& s = S();
    if (s.advancing || s.tweens.empty()) return;
    s.advancing = true;
    // Tweens made by a completion start with the next advance; the list may grow meanwhile, so
    // entries are reached by index.
    const std::size_t n = s.tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& t = s.tweens[i];
        if (t.dead) continue;
        SceneObject* o = t.object.Get();
        if (!o || o->IsDestroying()) {
            t.dead = true;
            continue;
        }
        t.elapsed += seconds;
        // Frame times summed in floats fall a hair short of round durations (12 x 1/60 s).
        const bool landed = t.elapsed + 1e-5f >= t.duration;
        Vector3 p =
            landed ? t.to : t.from + (t.to - t.from) * Evaluate(t.ease, t.elapsed / t.duration);
        o->GetTransform().SetPosition(p);
        if (!landed) continue;
        t.dead = true;
        auto done = std::move(t.onComplete);
        if (done) CallHook(o, done);
    }
    Compact();
    s.advancing = false;
}

}  // namespace engine
