// Buttons bound to registered operations, pressed by touches that begin and end on them; the
// touches the screens take never reach the game's input.
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <optional>

#include "UITestSupport.h"
#include "engine/Camera.h"
#include "engine/Logger.h"
#include "engine/physics/Physics.h"
#include "engine/ui/ScreenTouches.h"

using namespace engine;
using namespace uitest::screens;
using uitest::ScreenRun;
using uitest::TestPanel;
using uitest::TestWindow;

namespace {

// Members initialise in the order they are declared, and the later ones depend on the earlier: the
// panel needs the running `s`, the button needs the panel, and `restartAt` needs the button.
// Moving `s` down would use it before it exists.
struct ButtonFixture : ::testing::Test {
    ScreenRun s;
    TestPanel* hud = static_cast<TestPanel*>(s.frame.ShowPanel(kHud));
    SceneObject& restart = ScreenRun::Child(hud->Owner(), "RestartButton");
    Vector2 restartAt = s.CenterOf(restart);
    Vector2 empty = {540, 1000};  // nothing of the HUD is here
};

}  // namespace

TEST_F(ButtonFixture, ATouchThatBeginsAndEndsOnAButtonPressesItOnceWhenItEnds) {
    s.platform.PointerDown(restartAt);
    s.run.Step();
    EXPECT_EQ(hud->restarts, 0);
    EXPECT_TRUE(restart.GetComponent<Button>()->Held());
    // The layout tests give this button 300 x 100 reference units, so a shift of (20, 10) stays
    // well within its half extents of 150 and 50. The press and the release need not be at the
    // same point, as long as both are on the button.
    s.platform.PointerMove(restartAt + Vector2{20, 10});  // still on it
    s.run.Step();
    EXPECT_EQ(hud->restarts, 0);
    s.platform.PointerUp(restartAt + Vector2{20, 10});
    s.run.Step();
    EXPECT_EQ(hud->restarts, 1);
    EXPECT_FALSE(restart.GetComponent<Button>()->Held());
    // Idle steps would expose a press that repeats or arrives late. The zero count below shows
    // that the claim on the touch ends with the touch.
    s.run.Step(3);
    EXPECT_EQ(hud->restarts, 1);
    EXPECT_EQ(ScreenTouches::ClaimedCount(), 0);
}

// The cases share one fixture and `restarts` is not reset between them, so one wrong press fails
// its own case and those after it. Each case also has to finish its touch before the next begins.
TEST_F(ButtonFixture, TouchesThatDoNotBothBeginAndEndOnTheButtonDoNotPressIt) {
    struct Case {
        const char* name;
        Vector2 down, up;
        bool cancel;
    };
    const Vector2 off = restartAt + Vector2{0, 400};
    const Case cases[] = {
        {"dragged off before release", restartAt, off, false},
        {"began elsewhere, ended on it", off, restartAt, false},
        {"cancelled on it", restartAt, restartAt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.platform.PointerDown(c.down);
        s.run.Step();
        s.platform.PointerMove(c.up);
        s.run.Step();
        // In the cancel case both points are `restartAt`, so down, move and up there would be an
        // ordinary press. The kind of event that ends the touch is all that makes the difference.
        if (c.cancel)
            s.platform.PushEvent(PlatformEvent::Pointer(PlatformEvent::Type::PointerCancel, c.up));
        else
            s.platform.PointerUp(c.up);
        s.run.Step(2);
        EXPECT_EQ(hud->restarts, 0);
        EXPECT_FALSE(restart.GetComponent<Button>()->Held());
    }
}

TEST_F(ButtonFixture, ATouchThatBeginsOnAButtonIsNeverSeenByGameCode) {
    s.platform.PointerDown(empty);  // the game's touch, for the pointer position it leaves
    s.platform.PointerUp(empty);
    s.run.Step(3);
    // `seen` and `pointers` are read with the same frame index, so the length taken here limits
    // the loop below to the frames of the button's own touch and leaves out the tap that came
    // before.
    const std::size_t before = s.game.seen.size();
    // A press on the button, dragged far away across the board, then released: a swipe the
    // board would take for a boat's, had it seen it.
    s.platform.PointerDown(restartAt);
    s.run.Step();
    s.platform.PointerMove({900, 1700});
    s.run.Step();
    s.platform.PointerUp({900, 1700});
    s.run.Step(2);
    // Two leaks are checked apart: the touch turning up in the game's list, and the pointer
    // position following the claimed finger toward (900, 1700). The position has to stay where the
    // game's own last touch left it.
    for (std::size_t i = before; i < s.game.seen.size(); ++i) {
        EXPECT_TRUE(s.game.seen[i].empty()) << "frame " << i;
        EXPECT_EQ(s.game.pointers[i], empty) << "frame " << i;
    }
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::PointerPosition(), empty);

    // A touch elsewhere is the game's as before.
    s.game.seen.clear();
    s.platform.PointerDown(empty);
    s.run.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // This counts from the clear above. Without that clear the tap that opened the test would be
    // counted too.
    EXPECT_EQ(s.game.TouchFrames(), 1);
    EXPECT_EQ(hud->restarts, 0);
}

// The finger ids tell the touches apart. The button claims finger 1, so the game finds finger 2 at
// index 0, with no gap or placeholder for the claimed one.
TEST_F(ButtonFixture, TwoFingersAtOnceAreSplitBetweenTheButtonAndTheGame) {
    s.platform.PointerDown(restartAt, 1);
    s.platform.PointerDown(empty, 2);
    s.run.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::PointerPosition(), empty);
    s.platform.PointerUp(restartAt, 1);
    s.platform.PointerUp(empty, 2);
    s.run.Step();
    // A lifted touch stays in the list, as Ended, for the step in which it lifts, so the count is
    // still 1 here although both fingers are up.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(hud->restarts, 1);
}

// With no window open, the first tap would restart and the second would reach the game, so both
// zeros below are the modal window's doing.
TEST_F(ButtonFixture, AnOpenModalWindowTakesEveryTouchAndItsButtonsAreOnTopOfThePanels) {
    auto* win = dynamic_cast<TestWindow*>(s.frame.OpenWindow(kWin));
    ASSERT_NE(win, nullptr);
    s.run.Step(20);
    s.Tap(restartAt);  // the HUD's button, under the window's backdrop
    s.Tap(empty);
    EXPECT_EQ(hud->restarts, 0);
    EXPECT_EQ(s.game.TouchFrames(), 0);

    // The window's own button presses, once; while the window fades out it takes no more
    // touches, and the game has them again.
    const Vector2 next = s.CenterOf(ScreenRun::Child(win->Owner(), "Card/NextButton"));
    s.Tap(next);
    EXPECT_EQ(win->presses, 1);
    EXPECT_TRUE(win->IsClosing());
    // Same point as before, but the window is closing by now and no HUD button lies there, so the
    // touch falls through to the game.
    s.Tap(next);
    EXPECT_EQ(win->presses, 1);
    EXPECT_GE(s.game.TouchFrames(), 1);
}

TEST_F(ButtonFixture, TheWinWindowsButtonAdvancesTheLevelASecondLaterAsItFadesOut) {
    auto* win = dynamic_cast<TestWindow*>(s.frame.OpenWindow(kWin));
    ASSERT_NE(win, nullptr);
    s.run.Step(20);
    s.Tap(s.CenterOf(ScreenRun::Child(win->Owner(), "Card/NextButton")));
    EXPECT_EQ(win->presses, 1);
    // Thirty steps are half a second. 55 steps plus the few the tap takes stay under the one
    // second delay, and ten more pass it. The fade lasts 1.25 s, about 75 steps, so the window is
    // still active then and gone after another thirty.
    s.run.Step(55);
    EXPECT_EQ(win->advanced, 0);  // not before the second is over
    s.run.Step(10);
    EXPECT_EQ(win->advanced, 1);
    EXPECT_TRUE(win->Owner().ActiveSelf());  // still fading
    s.run.Step(30);
    EXPECT_FALSE(win->Owner().ActiveSelf());
}

TEST_F(ButtonFixture, AButtonBoundToAnInheritedOperationClosesItsWindow) {
    UIWindow* lose = s.frame.OpenWindow(kLose);
    ASSERT_NE(lose, nullptr);
    s.run.Step();
    s.Tap(s.CenterOf(ScreenRun::Child(lose->Owner(), "CloseButton")));
    // A window stops being the current one as soon as it starts to close, while it may still be
    // fading. A null CurrentWindow therefore does not mean that no window is on screen.
    EXPECT_EQ(lose->State(), WindowState::Closing);
    EXPECT_EQ(s.frame.CurrentWindow(), nullptr);
}

TEST_F(ButtonFixture, ADisabledOrUninteractableButtonIsNotPressedAndItsTouchIsTheGames) {
    struct Case {
        const char* name;
        bool enabled, interactable, active;
    };
    const Case cases[] = {
        {"not interactable", true, false, true},
        {"component disabled", false, true, true},
        {"object inactive", true, true, false},
    };
    Button& b = *restart.GetComponent<Button>();
    // Exactly one flag is false in each case, so any one of the three is enough to refuse the
    // press. All three are set again on each pass, so nothing carries over, and clearing `seen`
    // makes the two frames counted those of this tap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.SetEnabled(c.enabled);
        b.interactable = c.interactable;
        restart.SetActive(c.active);
        s.game.seen.clear();
        s.Tap(restartAt);
        EXPECT_EQ(hud->restarts, 0);
        EXPECT_EQ(s.game.TouchFrames(), 2);  // began, then ended
    }
    // Pressing the same point with the flags restored proves that the zeros above came from the
    // flags and not from a tap that missed.
    b.SetEnabled(true);
    b.interactable = true;
    restart.SetActive(true);
    s.Tap(restartAt);
    EXPECT_EQ(hud->restarts, 1);
}

TEST_F(ButtonFixture, ABindingThatNamesNoRegisteredOperationIsAnErrorNamingIt) {
    // The capture has to exist before the panel is shown, because the error is logged while the
    // button starts, in the step below.
    LogCapture log;
    UIPanel* bad = s.frame.ShowPanel("Prefabs/Screens/BadButton");
    ASSERT_NE(bad, nullptr);
    s.run.Step();  // the button starts
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "button 'Misnamed': object 'BadButton' has no component with the "
                             "operation 'Restrat'"));
    Button& b = *ScreenRun::Child(bad->Owner(), "Misnamed").GetComponent<Button>();
    EXPECT_FALSE(b.HasOperation());
    EXPECT_FALSE(b.Press());

    // Naming the component narrows the search; a name of a type without it finds nothing.
    Button& good = *restart.GetComponent<Button>();
    // The binding follows the field at once, with no step in between, so a result found when the
    // button started must not be relied on after `component` or `target` changes.
    good.component = "UIRect";
    EXPECT_FALSE(good.HasOperation());
    good.component = "TestPanel";
    EXPECT_TRUE(good.Press());
    EXPECT_EQ(hud->restarts, 1);
    good.target.Reset();
    EXPECT_FALSE(good.Press());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "button 'RestartButton' has no target"));
}

TEST(OperationRegistry, OperationsAreFoundByNameWithInheritedOnesAfterTheTypesOwn) {
    const RecordType* win = Fields::Find("uitest::TestWindow");
    ASSERT_NE(win, nullptr);
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{"NextLevel", true}, Case{"RequestClose", true},
                          Case{"Restart", false}, Case{"CloseCurrentWindow", false}}) {
        EXPECT_EQ(win->FindOperation(c.name) != nullptr, c.found) << c.name;
    }
    // The operation does exist on UIFrame, so its absence from TestWindow above is due to the type
    // searched and not to an unregistered name.
    const RecordType* frame = Fields::Of<UIFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->FindOperation("CloseCurrentWindow"), nullptr);
}

TEST(OperationRegistry, AnInheritedOperationCallsTheDerivedObject) {
    uitest::ScreenRun s;
    auto* win = dynamic_cast<TestWindow*>(s.frame.OpenWindow(kWin));
    ASSERT_NE(win, nullptr);
    const RecordType* t = Fields::Find("uitest::TestWindow");
    // `call` takes the pointer that `fromComponent` returns, so the component goes through the
    // conversion of the same record type before each call.
    t->FindOperation("NextLevel")->call(t->fromComponent(win));
    EXPECT_EQ(win->presses, 1);
    t->FindOperation("RequestClose")->call(t->fromComponent(win));
    EXPECT_EQ(win->State(), WindowState::Closing);
}

namespace {
// A collider that counts the presses the pointer hooks give it.
class PressCounter : public Component {
  public:
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
    int downs = 0, ups = 0;
};
}  // namespace

HARBOUR_COMPONENT(PressCounter) {}

TEST_F(ButtonFixture, ATouchThatBeginsOnAButtonDoesNotPressTheColliderBeneathIt) {
    // The camera is 10 units up and looks straight down on a 500 x 500 box, so the touches below
    // are all over the collider. What keeps a press from it is the button's claim, not a miss.
    SceneObject& cam = SceneObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 10, 0});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    cam.AddComponent<Camera>();
    // A boat as wide as the harbour, under every point of the screen.
    SceneObject& boat = SceneObject::Create("Boat");
    boat.AddComponent<BoxCollider>().size = {500, 1, 500};
    auto& counter = boat.AddComponent<PressCounter>();

    // The input is scripted ahead, starting with the next frame: taps at f and f + 3, then a swipe
    // from f + 6 that takes 4 frames. Fourteen steps run past its end, which leaves room for a
    // late or repeated press to show.
    const int f = s.platform.Frame() + 1;
    s.platform.Tap(f, restartAt);
    s.platform.Tap(f + 3, empty);
    s.platform.Swipe(f + 6, restartAt, {900, 1700}, 4);
    s.run.Step(14);
    EXPECT_EQ(hud->restarts, 1);  // the tap; the swipe ended off the button
    EXPECT_EQ(counter.downs, 1);  // only the tap on the water
    EXPECT_EQ(counter.ups, 1);
}

// A button whose work takes a while shows it: held, it is drawn smaller in its pressed colour from
// the frame the touch comes down; pressed, it stays busy (pressed colour, pulsing dots) and takes
// no second press until its screen clears it. A selected button carries its outline.
TEST_F(ButtonFixture, ABusyButtonShowsItAndTakesNoSecondPressUntilCleared) {
    Button& b = *restart.GetComponent<Button>();
    b.busyOnPress = true;
    const ScreenRect rect = s.RectOf(restart);
    auto buttonItem = [&]() {
        DrawList list;
        list.screenSize = s.platform.ScreenSize();
        AddScreenItems(list);
        std::optional<DrawItem> found;
        int dots = 0;
        for (const DrawItem& item : list.items) {
            if (item.shape == DrawShape::RoundRect && rect.Contains(item.center) &&
                item.fill == b.CurrentColor())
                found = item;
            if (item.shape == DrawShape::Ellipse && rect.Contains(item.center)) ++dots;
        }
        return std::make_pair(found, dots);
    };
    auto [idle, idleDots] = buttonItem();
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(idle->size.x, rect.Width());
    EXPECT_EQ(idleDots, 0);

    s.platform.PointerDown(restartAt);
    s.run.Step();
    auto [held, heldDots] = buttonItem();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->fill, b.pressedColor);
    EXPECT_LT(held->size.x, rect.Width());
    s.platform.PointerUp(restartAt);
    s.run.Step();
    EXPECT_EQ(hud->restarts, 1);
    EXPECT_TRUE(b.Busy());
    auto [busy, busyDots] = buttonItem();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->fill, b.pressedColor);
    EXPECT_EQ(busyDots, 3);

    s.Tap(restartAt);
    EXPECT_EQ(hud->restarts, 1) << "a busy button takes no press";
    b.SetBusy(false);
    s.Tap(restartAt);
    EXPECT_EQ(hud->restarts, 2);

    b.busyOnPress = false;
    b.SetBusy(false);
    b.selected = true;
    auto [selected, selectedDots] = buttonItem();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->stroke, b.selectedOutline);
    EXPECT_GT(selected->lineWidth, 0);
}
