/*
 * Builds a headless engine run on the fixture content for UI tests and drives it frame by frame.
 * ScreenRun sizes the screen before it creates the frame and the input recorder; its helpers then
 * turn an object's layout rectangle into a point to press. The registrations at the end give the
 * test controllers their base classes and operation names.
 */
#include "UITestSupport.h"

#include <stdexcept>
#include <string>

#include "engine/Transform.h"
#include "tests/support/SceneTree.h"

namespace uitest {

std::filesystem::path FixtureContent() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "content";
}

// The routine starts before the close is asked for: presses counts at once, advanced only after a
// second of game time.
void TestWindow::NextLevel() {
    ++presses;
    StartRoutine(AdvanceLater());
    RequestClose();
}

engine::Routine TestWindow::AdvanceLater() {
    co_await engine::WaitForSeconds{1.0f};  // game time, on the window's own timeline
    ++advanced;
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

// Members initialise in declaration order: platform refers into run, and the resize step has
// passed before UIFrame and Game are created.
ScreenRun::ScreenRun(engine::Vector2 screen)
    : run(Settings()),
      platform(Sized(run, screen)),
      frame(engine::SceneObject::Create("UIFrame").AddComponent<engine::UIFrame>()),
      game(engine::SceneObject::Create("Game").AddComponent<GameReader>()) {}

// An object without a layout rectangle throws here, so a test cannot go on with an empty one.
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
    run.Step();
    platform.PointerUp(at);
    run.Step();
}

engine::SceneObject& ScreenRun::Child(engine::SceneObject& root, std::string_view path) {
    return support::ChildAt(root, path);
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
