/*
 * Lets a screen test reach an object by its child path, tap it through the platform's pointer and
 * count what analytics recorded. A missing child or frame throws with the object's name, so the
 * test fails there.
 */
#include "tests/screens/ScreensFixture.h"

#include <stdexcept>

#include "engine/Transform.h"

namespace screenstest {

engine::SceneObject& ScreensTest::Child(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* at = &root;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        engine::SceneObject* next = nullptr;
        // The loop does not stop at a match, so among children of one name the last is taken.
        for (engine::Transform* c : at->GetTransform().Children())
            if (c->Owner().Name() == name) next = &c->Owner();
        if (!next) throw std::runtime_error("no child " + std::string(name) + " of " + at->Name());
        at = next;
        // "Card/Button" leaves "Button", then nothing. The last name needs its own case: npos + 1
        // wraps to 0 and would keep the whole path.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return *at;
}

engine::Vector2 ScreensTest::CenterOf(const engine::SceneObject& o) {
    auto r = engine::LayoutRectOf(o, engine::ScreenGeometry::Current());
    if (!r) throw std::runtime_error(o.Name() + " is under no frame");
    return r->Center();
}

void ScreensTest::Tap(const engine::SceneObject& o) {
    // Taken once, so press and release share a point even if the object moves in between.
    const engine::Vector2 at = CenterOf(o);
    run.Platform().PointerDown(at);
    run.Step();
    run.Platform().PointerUp(at);
    run.Step();
}

int ScreensTest::EventsWith(const std::string& name, const std::string& value) const {
    analytics->WaitForChecks();  // events are cached until the start-up check has answered
    int n = 0;
    for (const auto& e : analytics->Events()) {
        if (e.name != name) continue;
        for (const auto& p : e.params)
            if (const auto* s = std::get_if<std::string>(&p.value); s && *s == value) {
                ++n;
                // An event counts once, even if several of its parameters hold the value.
                break;
            }
    }
    return n;
}

}  // namespace screenstest
