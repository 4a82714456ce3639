// The frame's two layers: panels shown by identifier stay, windows open one at a time over them,
// close with a transition during which they stay active, and can ask to be closed.
#include "engine/ui/UIFrame.h"

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/Logger.h"
#include "engine/Time.h"

using namespace engine;
using namespace uitest::screens;
using uitest::ScreenRun;
using uitest::TestPanel;
using uitest::TestWindow;

namespace {

struct FrameFixture : ::testing::Test {
    ScreenRun s;
    // Steps until the window has been deactivated; the frames it took.
    int FramesUntilInactive(UIWindow& w, int limit = 600) {
        int n = 0;
        while (w.Owner().ActiveSelf() && n < limit) {
            s.run.Step();
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(FrameFixture, APanelShownByIdentifierIsMadeOnceUnderThePanelLayerAndStays) {
    UIPanel* hud = s.frame.ShowPanel(kHud);
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(dynamic_cast<TestPanel*>(hud), nullptr);
    EXPECT_EQ(hud->ScreenId(), kHud);
    EXPECT_EQ(hud->Frame(), &s.frame);
    EXPECT_EQ(hud->GetTransform().Parent(), &s.frame.PanelLayer()->GetTransform());
    EXPECT_EQ(s.frame.ShowPanel(kHud), hud);  // the same instance, not a second one
    EXPECT_EQ(SceneObject::FindObjectsOfType<TestPanel>().size(), 1u);

    // Windows open and close over it; the panel stays shown throughout.
    s.frame.OpenWindow(kWin);
    s.run.Step(5);
    s.frame.OpenWindow(kLose);
    s.frame.CloseCurrentWindow();
    s.run.Step(120);
    EXPECT_TRUE(static_cast<UIPanel*>(hud)->IsShown());
    EXPECT_EQ(s.frame.CurrentWindow(), nullptr);
}

TEST_F(FrameFixture, AHiddenPanelShownAgainIsTheSameInstanceEnabledAgain) {
    auto* hud = static_cast<TestPanel*>(s.frame.ShowPanel(kHud));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->enables, 1);
    EXPECT_TRUE(s.frame.HidePanel(kHud));
    EXPECT_FALSE(hud->IsShown());
    EXPECT_EQ(s.frame.ShowPanel(kHud), hud);
    EXPECT_TRUE(hud->IsShown());
    EXPECT_EQ(hud->enables, 2);  // its labels would translate again
    EXPECT_FALSE(s.frame.HidePanel("Prefabs/Screens/Nothing"));
}

TEST_F(FrameFixture, OneWindowIsOpenAtATimeAndOpeningAnotherClosesTheFirst) {
    UIWindow* win = s.frame.OpenWindow(kWin);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetTransform().Parent(), &s.frame.WindowLayer()->GetTransform());
    EXPECT_EQ(s.frame.CurrentWindow(), win);
    EXPECT_EQ(win->State(), WindowState::Opening);
    s.run.Step(30);  // 0.5 s: past the 0.15 s opening
    EXPECT_EQ(win->State(), WindowState::Open);
    EXPECT_FLOAT_EQ(win->Alpha(), 1);

    EXPECT_EQ(s.frame.OpenWindow(kWin), win);  // the current window again: nothing changes
    EXPECT_EQ(win->State(), WindowState::Open);

    UIWindow* lose = s.frame.OpenWindow(kLose);
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(s.frame.CurrentWindow(), lose);
    EXPECT_EQ(lose->State(), WindowState::Open);  // its content has no opening fade
    EXPECT_EQ(win->State(), WindowState::Closing);
    EXPECT_TRUE(win->Owner().ActiveSelf());
    FramesUntilInactive(*win);
    EXPECT_EQ(win->State(), WindowState::Closed);
    EXPECT_TRUE(lose->Owner().ActiveSelf());

    // Reopening the closed window brings back the same instance.
    EXPECT_EQ(s.frame.OpenWindow(kWin), win);
    EXPECT_TRUE(win->Owner().ActiveSelf());
    EXPECT_EQ(lose->State(), WindowState::Closing);
}

TEST_F(FrameFixture, AClosingWindowStaysActiveFadingForItsTransitionThenIsDeactivated) {
    struct Case {
        const char* screen;
        float closeTransition;
    };
    for (const Case& c : {Case{kWin, 1.25f}, Case{"Prefabs/Screens/TestShortWin", 0.5f}}) {
        SCOPED_TRACE(c.screen);
        UIWindow* w = s.frame.OpenWindow(c.screen);
        ASSERT_NE(w, nullptr);
        EXPECT_FLOAT_EQ(w->closeTransition, c.closeTransition);  // from the screen's content
        s.run.Step(20);
        const double closedAt = Time::GameTime();
        s.frame.CloseCurrentWindow();
        EXPECT_EQ(s.frame.CurrentWindow(), nullptr);
        EXPECT_EQ(w->State(), WindowState::Closing);
        s.run.Step(6);  // a tenth of a second in: fading, still active
        EXPECT_TRUE(w->Owner().ActiveSelf());
        EXPECT_LT(w->Alpha(), 1.0f);
        EXPECT_GT(w->Alpha(), 0.5f);
        FramesUntilInactive(*w);
        const double activeFor = Time::GameTime() - closedAt;
        EXPECT_GE(activeFor, c.closeTransition - 1e-4);
        EXPECT_LT(activeFor, c.closeTransition + 2.0 / 60);
        EXPECT_FLOAT_EQ(w->Alpha(), 0);
    }
}

TEST_F(FrameFixture, AWindowThatAsksToCloseAfterSchedulingKeepsTheScheduleOnlyIfItOutlastsIt) {
    // The win window's rule: its action one second after asking to close runs only because its
    // content fades for longer than that; a shorter fade deactivates it first and drops it.
    struct Case {
        const char* screen;
        int advanced;
    };
    for (const Case& c : {Case{kWin, 1}, Case{"Prefabs/Screens/TestShortWin", 0}}) {
        SCOPED_TRACE(c.screen);
        auto* w = dynamic_cast<TestWindow*>(s.frame.OpenWindow(c.screen));
        ASSERT_NE(w, nullptr);
        s.run.Step(20);
        w->NextLevel();  // schedules, then asks to close
        EXPECT_EQ(w->State(), WindowState::Closing);
        s.run.Step(2 * 60);
        EXPECT_FALSE(w->Owner().ActiveSelf());
        EXPECT_EQ(w->advanced, c.advanced);
    }
}

TEST_F(FrameFixture, OnlyTheCurrentWindowIsClosedByItsRequest) {
    UIWindow* win = s.frame.OpenWindow(kWin);
    UIWindow* lose = s.frame.OpenWindow(kLose);
    ASSERT_TRUE(win && lose);
    s.run.Step();
    win->RequestClose();  // already closing: nothing more happens
    EXPECT_EQ(s.frame.CurrentWindow(), lose);
    lose->RequestClose();
    EXPECT_EQ(s.frame.CurrentWindow(), nullptr);
    EXPECT_EQ(lose->State(), WindowState::Closing);
    s.frame.CloseCurrentWindow();  // none open: nothing to do
}

TEST_F(FrameFixture, AWindowReopenedWhileFadingOutTurnsBackWithoutBeingDeactivated) {
    UIWindow* win = s.frame.OpenWindow(kWin);
    s.run.Step(30);
    s.frame.CloseCurrentWindow();
    s.run.Step(30);  // halfway out
    const float faded = win->Alpha();
    EXPECT_GT(faded, 0.0f);
    EXPECT_LT(faded, 1.0f);
    EXPECT_EQ(s.frame.OpenWindow(kWin), win);
    EXPECT_EQ(win->State(), WindowState::Opening);
    EXPECT_FLOAT_EQ(win->Alpha(), faded);  // no jump
    s.run.Step(30);
    EXPECT_EQ(win->State(), WindowState::Open);
    s.run.Step(120);
    EXPECT_TRUE(win->Owner().ActiveSelf());
}

TEST_F(FrameFixture, TransitionsFollowGameTimeAndRealTimeWhileTheGameIsStopped) {
    struct Case {
        float timeScale;
        int framesToClose;  // 1.25 s of fading at 60 frames a second of real time
    };
    for (const Case& c : {Case{1, 75}, Case{0.5f, 150}, Case{0, 75}}) {
        SCOPED_TRACE(c.timeScale);
        Time::SetTimeScale(1);
        UIWindow* w = s.frame.OpenWindow(kWin);
        s.run.Step(20);
        Time::SetTimeScale(c.timeScale);
        s.frame.CloseCurrentWindow();
        EXPECT_NEAR(FramesUntilInactive(*w), c.framesToClose, 1);
    }
}

TEST_F(FrameFixture, ScreensThatCannotBeMadeAreErrorsNamingTheIdentifier) {
    struct Case {
        const char* id;
        bool window;
        const char* says;
    };
    const Case cases[] = {
        {"Prefabs/Screens/Missing", true, "no screen 'Prefabs/Screens/Missing'"},
        {"Prefabs/Screens/NotAWindow", true, "'Prefabs/Screens/NotAWindow' has no UIWindow"},
        {"Prefabs/Screens/NotAWindow", false, "'Prefabs/Screens/NotAWindow' has no UIPanel"},
        {kHud, true, "'Prefabs/Screens/TestHUD' has no UIWindow"},
        {kWin, false, "'Prefabs/Screens/TestWin' has no UIPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LogCapture log;
        if (c.window)
            EXPECT_EQ(s.frame.OpenWindow(c.id), nullptr);
        else
            EXPECT_EQ(s.frame.ShowPanel(c.id), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.says))
            << (log.Lines().empty() ? "" : log.Lines()[0].message);
        s.run.Step();
    }
    EXPECT_EQ(s.frame.CurrentWindow(), nullptr);
    // The screens that failed left nothing behind in the layers.
    for (SceneObject* layer : {s.frame.PanelLayer(), s.frame.WindowLayer()})
        if (layer) {
            EXPECT_EQ(layer->GetTransform().ChildCount(), 0u);
        }
}

TEST_F(FrameFixture, AScreenOfOneKindAskedForAsTheOtherAfterItWasMadeIsRefused) {
    ASSERT_NE(s.frame.ShowPanel(kHud), nullptr);
    LogCapture log;
    EXPECT_EQ(s.frame.OpenWindow(kHud), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Prefabs/Screens/TestHUD' is not a UIWindow"));
}

TEST_F(FrameFixture, ScaleFollowsTheModeAgainstTheReferenceResolution) {
    struct Case {
        UIScaleMode mode;
        Vector2 screen;
        float scale;
    };
    const Case cases[] = {
        {UIScaleMode::Fit, {1080, 1920}, 1},
        {UIScaleMode::Fit, {1080, 2340}, 1},
        {UIScaleMode::Fit, {1920, 1080}, 0.5625f},
        {UIScaleMode::Fit, {1536, 2048}, 1.0666667f},
        {UIScaleMode::Expand, {1920, 1080}, 1.7777778f},
        {UIScaleMode::MatchWidth, {540, 2000}, 0.5f},
        {UIScaleMode::MatchHeight, {540, 960}, 0.5f},
    };
    for (const Case& c : cases) {
        s.frame.scaleMode = c.mode;
        EXPECT_FLOAT_EQ(s.frame.ScaleFor(c.screen), c.scale) << c.screen;
    }
}

namespace {
// A window that opens another screen as it is deactivated, as a chained flow might.
class ChainingWindow : public UIWindow {
  public:
    void OnDisable() override {
        if (UIFrame* f = Frame()) f->OpenWindow(kLose);
    }
};
}  // namespace

HARBOUR_COMPONENT(ChainingWindow) {
    r.Base<UIWindow>();
}

TEST_F(FrameFixture, AWindowThatOpensAnotherAsItIsDeactivatedHandsOverCleanly) {
    // The chaining window is made second of four screens, so the fifth, made by its disable hook,
    // moves the frame's list of screens while the frame walks it.
    s.frame.ShowPanel(kHud);
    UIWindow* chain = s.frame.OpenWindow("Prefabs/Screens/TestChain");
    ASSERT_NE(chain, nullptr);
    s.frame.OpenWindow(kWin);  // the chaining window starts to close
    s.frame.OpenWindow("Prefabs/Screens/TestShortWin");
    EXPECT_EQ(chain->State(), WindowState::Closing);
    FramesUntilInactive(*chain);
    UIScreen* lose = s.frame.GetScreen(kLose);
    ASSERT_NE(lose, nullptr);  // its disable hook opened the lose window
    EXPECT_EQ(s.frame.CurrentWindow(), lose);
    s.run.Step(120);
    EXPECT_EQ(s.frame.CurrentWindow(), lose);
    EXPECT_FALSE(s.frame.GetScreen(kWin)->Owner().ActiveSelf());
    EXPECT_FALSE(s.frame.GetScreen("Prefabs/Screens/TestShortWin")->Owner().ActiveSelf());
}

TEST_F(FrameFixture, AScreenDestroyedByGameCodeIsMadeAnewWhenAskedForAgain) {
    UIPanel* hud = s.frame.ShowPanel(kHud);
    ASSERT_NE(hud, nullptr);
    SceneObject::Destroy(hud->Owner());
    s.run.Step();
    EXPECT_EQ(s.frame.GetScreen(kHud), nullptr);
    UIPanel* again = s.frame.ShowPanel(kHud);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsShown());
    EXPECT_EQ(s.frame.PanelLayer()->GetTransform().ChildCount(), 1u);
}
