#pragma once
// What the screen tests share: a run on the fixture content with one UIFrame, the test screens'
// controllers, and a game component that records what engine::Input showed it each frame.
#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIFrame.h"

namespace uitest {

std::filesystem::path FixtureContent();

// The fixtures' screens, by their identifiers.
namespace screens {
inline constexpr const char* kHud = "Prefabs/Screens/TestHUD";
inline constexpr const char* kWin = "Prefabs/Screens/TestWin";
inline constexpr const char* kLose = "Prefabs/Screens/TestLose";
}  // namespace screens

// The HUD of the fixtures: Restart is its button's operation.
class TestPanel : public engine::UIPanel {
  public:
    void Restart() { ++restarts; }
    int restarts = 0;
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// A window like the win window: its button schedules the next level one second later on the
// window's own timeline, then asks the window to close.
class TestWindow : public engine::UIWindow {
  public:
    void NextLevel();
    engine::Routine AdvanceLater();
    int presses = 0;
    int advanced = 0;  // the scheduled action ran
};

// Game code: what Input showed in each frame's update.
class GameReader : public engine::Component {
  public:
    void OnUpdate() override {
        seen.push_back(engine::Input::Touches());
        pointers.push_back(engine::Input::PointerPosition());
    }
    std::vector<std::vector<engine::Touch>> seen;
    std::vector<engine::Vector2> pointers;
    int TouchFrames() const {
        int n = 0;
        for (auto& s : seen) n += s.empty() ? 0 : 1;
        return n;
    }
};

struct ScreenRun {
    explicit ScreenRun(engine::Vector2 screen = {1080, 1920});
    engine::HeadlessRun run;
    engine::HeadlessPlatform& platform;
    engine::UIFrame& frame;
    GameReader& game;

    // The centre of an object's rectangle on the current screen, in pixels.
    engine::Vector2 CenterOf(const engine::SceneObject& o) const;
    engine::ScreenRect RectOf(const engine::SceneObject& o) const;
    // A press and release at one point: down in one frame, up in the next.
    void Tap(engine::Vector2 at);
    // The object at a child path below a screen's root ("Card/NextButton").
    static engine::SceneObject& Child(engine::SceneObject& root, std::string_view path);
};

}  // namespace uitest
