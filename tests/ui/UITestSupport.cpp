/*
 * Builds a headless run on the fixture content and lets tests find, measure and press what is in
 * it. The constructor sizes the screen first, then adds a frame and an input recorder. Taps go in
 * through the platform and are carried by engine steps. Lookups throw when an object is missing,
 * so a wrong path fails at the call.
 */
#include "UITestSupport.h"

#include <stdexcept>
#include <string>

#include "engine/Transform.h"
#include "framework/Extensions.h"

namespace uitest {

std::filesystem::path FixtureContent() {
    // Resolved from this source file's path, so the fixtures are found beside it.
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "content";
}

void TestWindow::NextLevel() {
    ++presses;
    // Scheduled before the close request. The action needs one second, so a 1.25 s closing fade
    // lets it run and a 0.5 s one drops it.
    Extensions::StartDelayMethod(*this, 1.0f, [this] { ++advanced; });
    RequestClose();
}

namespace {
engine::RunSettings Settings() {
    engine::RunSettings s;
    s.contentRoot = FixtureContent();
    return s;
}
// The screen as a resize sets it: the frame after, everything lays out for it.
engine::HeadlessPlatform& Sized(engine::HeadlessRun& run, engine::Vector2 screen) {
    run.Platform().SetScreenSize(screen);
    run.Platform().PushEvent(engine::PlatformEvent::Resized(screen, 1));
    run.Step();
    return run.Platform();
}
}  // namespace

// Members initialise in the order they are declared: the run must exist before Sized steps it, and
// both objects are created in the running engine.
ScreenRun::ScreenRun(engine::Vector2 screen)
    : run(Settings()),
      platform(Sized(run, screen)),
      frame(engine::SceneObject::Create("UIFrame").AddComponent<engine::UIFrame>()),
      game(engine::SceneObject::Create("Game").AddComponent<GameReader>()) {}

engine::ScreenRect ScreenRun::RectOf(const engine::SceneObject& o) const {
    auto r = engine::LayoutRectOf(o, engine::ScreenGeometry::Current());
    if (!r) throw std::runtime_error("object '" + o.Name() + "' is under no frame");
    return *r;
}

engine::Vector2 ScreenRun::CenterOf(const engine::SceneObject& o) const {
    return RectOf(o).Center();
}

void ScreenRun::Tap(engine::Vector2 at) {
    platform.PointerDown(at);
    // A step after each half puts press and release in separate frames.
    run.Step();
    platform.PointerUp(at);
    run.Step();
}

engine::SceneObject& ScreenRun::Child(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* at = &root;
    std::size_t start = 0;
    // For "Card/NextButton" the parts are 0 to 4 and 5 to 15; start then becomes 16, past the size
    // of 15, and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        engine::SceneObject* next = nullptr;
        // Looks at direct children only; among children of the same name the last one wins.
        for (auto* c : at->GetTransform().Children())
            if (c->Owner().Name() == part) next = &c->Owner();
        if (!next) throw std::runtime_error("no child '" + std::string(part) + "'");
        at = next;
        start = end + 1;
    }
    return *at;
}

}  // namespace uitest

HARBOUR_COMPONENT(uitest::TestPanel) {
    r.Base<engine::UIPanel>();
    r.Operation("Restart", &uitest::TestPanel::Restart);
}

HARBOUR_COMPONENT(uitest::TestWindow) {
    r.Base<engine::UIWindow>();
    r.Operation("NextLevel", &uitest::TestWindow::NextLevel);
}

HARBOUR_COMPONENT(uitest::GameReader) {}
