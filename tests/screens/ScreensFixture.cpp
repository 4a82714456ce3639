/*
 * Drives the screens under test by pressing and releasing the pointer at an object's laid-out
 * centre, and counts recorded analytics events by name and string parameter.
 */
#include "tests/screens/ScreensFixture.h"

#include <stdexcept>

#include "engine/Transform.h"

namespace screenstest {

engine::Vector2 ScreensTest::CenterOf(const engine::SceneObject& o) {
    auto r = engine::LayoutRectOf(o, engine::ScreenGeometry::Current());
    if (!r) throw std::runtime_error(o.Name() + " is under no frame");
    return r->Center();
}

void ScreensTest::Tap(const engine::SceneObject& o) {
    // Taken once, so the release lands where the press did even if the first frame moves the
    // object.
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
                // An event carrying the value in two parameters still counts once.
                break;
            }
    }
    return n;
}

}  // namespace screenstest
