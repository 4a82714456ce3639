// The platform contract on the headless platform: events scheduled by frame number reach the
// engine in the input phase of that frame (touches, pause and resume, quit, resize), every frame
// is presented with its draw list and audio, the frame-rate hint and the wall clock pass through,
// and text is measured with fixed metrics until a measuring function is installed.
#include "engine/Platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Input.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/Screen.h"
#include "engine/Time.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;
using enginetest::Scripted;

namespace {

// What an every-frame hook saw: the frame number and the touches.
struct Seen {
    // Frames are numbered from 1: the first Step() of a new run produces frame 1.
    int frame;
    std::vector<Touch> touches;
};

// The run is declared first because the platform reference is taken from it, and the scene object
// made in the constructor needs a live engine. That object adds one entry to `seen` for each frame
// whose updates run, so a frame that is cut short before its updates leaves no entry.
struct PlatformFixture : ::testing::Test {
    HeadlessRun run;
    HeadlessPlatform& platform = run.Platform();
    std::vector<Seen> seen;
    PlatformFixture() {
        // The journal is reached through a free function and not held by the fixture, so lines
        // from an earlier test have to be dropped before this one writes its own.
        Journal().clear();
        SceneObject::Create("reader").AddComponent<Scripted>().onUpdate = [this](Scripted&) {
            // The entry holds its own vector of touches, so later frames cannot change what was
            // recorded for this one.
            seen.push_back({Time::FrameCount(), Input::Touches()});
        };
    }
    // The label becomes the first part of the lines the recorder writes to the journal, as in
    // "a:pause". It is set once the component has been added.
    Recorder& Listener(const std::string& label) {
        auto& r = SceneObject::Create(label).AddComponent<Recorder>();
        r.label = label;
        return r;
    }
    // The single touch seen in `frame`; fails the test when there is not exactly one.
    Touch TouchIn(int frame) {
        for (auto& s : seen)
            if (s.frame == frame) {
                // This is an EXPECT because the fatal ASSERT macros can only be used in functions
                // that return void.
                EXPECT_EQ(s.touches.size(), 1u) << "frame " << frame;
                // A failed EXPECT does not leave the function, so the empty case needs its own
                // answer; indexing an empty vector would be undefined.
                return s.touches.empty() ? Touch{} : s.touches[0];
            }
        ADD_FAILURE() << "frame " << frame << " was not seen";
        return {};
    }
    int TouchesIn(int frame) {
        for (auto& s : seen)
            if (s.frame == frame) return static_cast<int>(s.touches.size());
        // -1 tells a frame that was never recorded from a frame that was recorded with no touches,
        // which gives 0.
        return -1;
    }
};

}  // namespace

// One call schedules two events: down in frame 3 and up in frame 4, both at the same point. Frames
// 2 and 5 are checked as well, so a touch that comes early or lingers after its end fails the
// test.
TEST_F(PlatformFixture, ATapIsDownInItsFrameAndUpInTheNext) {
    platform.Tap(3, {100, 200});
    run.Step(5);
    EXPECT_EQ(TouchesIn(2), 0);
    EXPECT_EQ(TouchIn(3).phase, TouchPhase::Began);
    EXPECT_EQ(TouchIn(3).position, Vector2(100, 200));
    EXPECT_EQ(TouchIn(4).phase, TouchPhase::Ended);
    EXPECT_EQ(TouchIn(4).position, Vector2(100, 200));
    EXPECT_EQ(TouchesIn(5), 0);
}

// A swipe of n steps takes n + 1 frames, since the press has a frame of its own. Here 400 pixels
// in 4 steps give 100 pixels a frame, from the press in frame 2 to the release in frame 2 + 4 = 6.
TEST_F(PlatformFixture, ASwipeMovesInEqualStepsAndEndsAtItsEndPoint) {
    platform.Swipe(2, {100, 100}, {100, 500}, 4);
    run.Step(7);
    struct Expected {
        int frame;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // The release carries the last 100 pixels itself: the frame that ends the touch also moves it,
    // so its delta is not zero.
    const Expected table[] = {
        {2, TouchPhase::Began, {100, 100}, {0, 0}},   {3, TouchPhase::Moved, {100, 200}, {0, 100}},
        {4, TouchPhase::Moved, {100, 300}, {0, 100}}, {5, TouchPhase::Moved, {100, 400}, {0, 100}},
        {6, TouchPhase::Ended, {100, 500}, {0, 100}},
    };
    for (const auto& e : table) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        Touch t = TouchIn(e.frame);
        EXPECT_EQ(t.phase, e.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
    }
    EXPECT_EQ(TouchesIn(7), 0);
    // With zero steps there is no step length to work out, so the call is refused at once instead
    // of when the frame comes.
    EXPECT_THROW(platform.Swipe(9, {0, 0}, {1, 1}, 0), ArgumentOutOfRangeException);
}

// Ids 7 and 3 are neither consecutive nor ascending, so the test would notice touches being sorted
// by id or ids being used as indexes. Touches are listed in the order they were pressed.
TEST_F(PlatformFixture, ACancelledTouchEndsWhereItWasAndTwoPointersKeepTheirOwnEvents) {
    platform.SchedulePointer(1, PlatformEvent::Type::PointerDown, {10, 10}, 7);
    platform.SchedulePointer(1, PlatformEvent::Type::PointerDown, {50, 50}, 3);
    platform.SchedulePointer(2, PlatformEvent::Type::PointerMove, {20, 10}, 7);
    // A cancel is given only a frame and a pointer id. The position reported with it is therefore
    // the last one known, (20, 10) from the move in frame 2.
    platform.ScheduleCancel(3, 7);
    platform.SchedulePointer(3, PlatformEvent::Type::PointerUp, {60, 50}, 3);
    run.Step(4);
    ASSERT_EQ(TouchesIn(3), 2);
    // Entries start at frame 1 with one for each frame, so index 2 is frame 3. The ASSERT above
    // keeps the indexing below within bounds.
    const auto& third = seen[2].touches;
    EXPECT_EQ(third[0].fingerId, 7);
    EXPECT_EQ(third[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(third[0].position, Vector2(20, 10));
    EXPECT_EQ(third[1].fingerId, 3);
    EXPECT_EQ(third[1].phase, TouchPhase::Ended);
    EXPECT_EQ(third[1].position, Vector2(60, 50));
    EXPECT_EQ(TouchesIn(4), 0);
}

TEST_F(PlatformFixture, AnEventForAFrameThatHasPassedArrivesInTheNextFrame) {
    run.Step(5);
    // Frame 2 is long over after five steps, so the press is delivered late, in frame 6, and not
    // dropped. The pointer id is left to its default.
    platform.SchedulePointer(2, PlatformEvent::Type::PointerDown, {1, 2});
    run.Step();
    EXPECT_EQ(TouchIn(6).phase, TouchPhase::Began);
}

TEST_F(PlatformFixture, PauseAndResumeReachEveryComponentOnceEach) {
    Listener("a");
    Listener("b");
    platform.SchedulePause(2);
    platform.SchedulePause(3);  // already paused: nothing more
    platform.ScheduleResume(5);
    platform.ScheduleResume(6);  // already running
    // Frames 1 and 2 have run, so only the first pause has arrived. The next four steps cover
    // frames 3 to 6, with the repeated pause and both resumes; frames go on being stepped while
    // the engine is paused, otherwise the resume would never be reached.
    run.Step(2);
    EXPECT_TRUE(Engine::IsPaused());
    run.Step(4);
    EXPECT_FALSE(Engine::IsPaused());
    std::vector<std::string> hooks;
    // Recorders journal other hooks too, so only the pause and resume lines are kept for the
    // comparison.
    for (auto& line : Journal())
        if (line.find("pause") != std::string::npos || line.find("resume") != std::string::npos)
            hooks.push_back(line);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:pause", "b:pause", "a:resume", "b:resume"}));
}

TEST_F(PlatformFixture, APauseIsHeardInTheInputPhaseBeforeTheFramesUpdates) {
    // -1 is no frame number, so the comparison in the update hook can only succeed once the pause
    // hook has run.
    int pausedFrame = -1;
    bool pausedBeforeUpdate = false;
    struct Pauser : Scripted {
        std::function<void(bool)> onPause;
        void OnApplicationPause(bool paused) override { onPause(paused); }
    };
    auto& p = SceneObject::Create("p").AddComponent<Pauser>();
    p.onPause = [&](bool) { pausedFrame = Time::FrameCount(); };
    p.onUpdate = [&](Scripted&) {
        // This is evaluated during the update of frame 4. If the pause came after the updates,
        // pausedFrame would still be -1 here and the flag would stay false.
        if (Time::FrameCount() == 4) pausedBeforeUpdate = pausedFrame == 4;
    };
    platform.SchedulePause(4);
    run.Step(4);
    EXPECT_EQ(pausedFrame, 4);
    EXPECT_TRUE(pausedBeforeUpdate);
}

TEST_F(PlatformFixture, AQuitRunsTheQuitHooksAndEndsTheRunInItsFrame) {
    Listener("a");
    platform.ScheduleQuit(3);
    run.Step(10);  // stops at the quit
    EXPECT_FALSE(Engine::Running());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().frame, 2);  // the quit frame runs no updates
    // The destroy line comes last, so the objects are torn down after their quit hooks. The
    // journal can still be read although the run has ended.
    EXPECT_EQ(Journal().back(), "a:destroy");
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "a:quit"), Journal().end());
    EXPECT_THROW(run.Step(), InvalidOperationException);
}

// QuitDue tells, between frames, whether the next frame's input will end the run: a quit
// scheduled for it or for a frame gone by, or pushed; not one scheduled later.
TEST_F(PlatformFixture, AQuitIsDueJustBeforeTheFrameThatReadsIt) {
    EXPECT_FALSE(platform.QuitDue());
    platform.SchedulePause(1);
    platform.ScheduleQuit(4);
    for (int frame = 1; frame <= 3; ++frame) {  // the frame about to run
        SCOPED_TRACE(frame);
        EXPECT_FALSE(platform.QuitDue());
        run.Step();
        EXPECT_TRUE(Engine::Running());
    }
    EXPECT_TRUE(platform.QuitDue());  // frame 4 is next
    run.Step();
    EXPECT_FALSE(Engine::Running());
}

TEST(PlatformQuit, APushedQuitIsDueAtOnce) {
    HeadlessRun run;
    HeadlessPlatform& platform = run.Platform();
    platform.PointerDown({10, 10});
    EXPECT_FALSE(platform.QuitDue());
    platform.RequestQuit();
    EXPECT_TRUE(platform.QuitDue());
    run.Step();
    EXPECT_FALSE(Engine::Running());
}

TEST_F(PlatformFixture, AResizeChangesTheScreenFromItsFrameOnAndABadOneIsIgnored) {
    EXPECT_EQ(Screen::Size(), Vector2(1080, 1920));
    EXPECT_EQ(Screen::Density(), 1.0f);
    platform.ScheduleResize(2, {1920, 1080}, 2.5f);
    run.Step();
    EXPECT_EQ(Screen::ResizeCount(), 0);
    run.Step();
    EXPECT_EQ(Screen::Width(), 1920.0f);
    EXPECT_EQ(Screen::Height(), 1080.0f);
    EXPECT_EQ(Screen::Density(), 2.5f);
    EXPECT_EQ(Screen::ResizeCount(), 1);
    EXPECT_EQ(platform.LastFrame().screenSize, Vector2(1920, 1080));  // the frame follows

    LogCapture log;
    // Two steps have run, so frame 3 is the next one. A width of 0 makes the whole resize invalid:
    // the height of 600 is not taken over either, and the size stays at 1920 x 1080.
    platform.ScheduleResize(3, {0, 600});
    run.Step();
    EXPECT_EQ(Screen::Size(), Vector2(1920, 1080));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Screen: a resize to 0"), 1);
}

TEST_F(PlatformFixture, EveryFrameIsPresentedWithItsAudio) {
    run.Step(3);
    EXPECT_EQ(platform.PresentedFrames(), 3);
    // 48000 / 60 = 800 audio frames for each picture frame, so three steps give 2400.
    EXPECT_EQ(platform.AudioFrames(), 3u * 800u);  // 48 kHz at 60 frames a second
    EXPECT_TRUE(platform.LastFrame().items.empty());
    int presented = 0;
    std::size_t samples = 0;
    platform.SetPresenter([&](const DrawList& frame, std::span<const float> audio) {
        ++presented;
        samples = audio.size();
        EXPECT_EQ(frame.screenSize, Vector2(1080, 1920));
    });
    run.Step();
    EXPECT_EQ(presented, 1);
    // The span counts single floats, two for each audio frame: 2 * 800 = 1600. AudioFrames() above
    // counts the pairs.
    EXPECT_EQ(samples, 2u * 800u);
}

TEST_F(PlatformFixture, TheTargetFrameRateReachesThePlatformAsAHint) {
    EXPECT_EQ(platform.TargetFrameRate(), -1);
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(platform.TargetFrameRate(), 60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
}

TEST_F(PlatformFixture, TheWallClockIsSetByHandAndMovesWithTheRealClock) {
    // The LL suffix makes the product 64 bits wide; in 32-bit arithmetic it would overflow.
    const std::int64_t start = 1735689600LL * 1000000;  // 2025-01-01 00:00:00 UTC
    EXPECT_EQ(Time::Wall().utcMicroseconds, start);
    EXPECT_EQ(Time::Wall().utcOffsetSeconds, 0);
    run.Step(60);  // one second of frames
    // Sixty frame times of 1/60 s need not add up to exactly one second, so a difference of one
    // microsecond is allowed.
    EXPECT_NEAR(static_cast<double>(Time::Wall().utcMicroseconds - start), 1e6, 1);

    platform.SetWallClock({1000000, -5 * 3600});
    EXPECT_EQ(Time::Wall().utcMicroseconds, 1000000);
    // Local time is UTC plus the offset, here five hours behind: 1,000,000 - 18,000,000,000 =
    // -17,999,000,000 microseconds. Negative results are valid.
    EXPECT_EQ(Time::Wall().LocalMicroseconds(), 1000000 - 5LL * 3600 * 1000000);
    // 2.5 s are 2,500,000 microseconds on top of the 1,000,000 set above. The change is visible at
    // once, without a step.
    platform.AdvanceWallClock(2.5);
    EXPECT_EQ(Time::Wall().utcMicroseconds, 3500000);
    platform.SetRealTimeFollowsFrames(false);
    run.Step(10);
    EXPECT_EQ(Time::Wall().utcMicroseconds, 3500000);  // real time stood still
}

// The wall clock stays a reading of years 1 to 9999: a reading outside them is refused where it
// is set, and moving on stops at their ends, however far the real clock or an advance goes.
TEST_F(PlatformFixture, TheWallClockStaysWithinYears1To9999) {
    constexpr std::int64_t kFirst = WallClock::kMinUtcMicroseconds;
    constexpr std::int64_t kLast = WallClock::kMaxUtcMicroseconds;
    const WallClock refused[] = {
        {kLast + 1, 0}, {kFirst - 1, 0}, {INT64_MAX, 0}, {INT64_MIN, 0}, {0, 24 * 3600 + 1}};
    for (const WallClock& clock : refused) {
        SCOPED_TRACE(clock.utcMicroseconds);
        EXPECT_THROW(platform.SetWallClock(clock), ArgumentOutOfRangeException);
        EXPECT_TRUE(Time::Wall().InRange());
    }
    HeadlessSettings far;
    far.storageFolder = run.Storage();
    far.wallClock = {kLast + 1, 0};
    EXPECT_THROW(HeadlessPlatform{far}, ArgumentOutOfRangeException);

    platform.SetWallClock({kLast - 1000000, 24 * 3600});
    platform.AdvanceWallClock(1e300);
    EXPECT_EQ(Time::Wall().utcMicroseconds, kLast);
    platform.AdvanceWallClock(-1e300);
    EXPECT_EQ(Time::Wall().utcMicroseconds, kFirst);
    platform.SetWallClock({kLast - 1000000, 0});
    platform.SetRealTimeFollowsFrames(false);
    platform.AdvanceRealTime(1e15);  // thirty million years of real time
    EXPECT_EQ(Time::Wall().utcMicroseconds, kLast);
}

// A run started without a platform or a folder keeps its saved data in a temporary folder of its
// own, and leaves nothing of it behind.
TEST(PlatformStorage, ARunsOwnTemporaryFolderGoesWhenTheRunStops) {
    Engine::Start();
    const std::filesystem::path folder = Engine::GetPlatform().GetStorage().Folder();
    ASSERT_FALSE(folder.empty());
    Preferences::SetInt("touched", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(std::filesystem::exists(folder / Preferences::kFileName));
    Engine::Stop();
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST(PlatformText, FixedMetricsCountCodePointsUntilAMeasureIsInstalled) {
    HeadlessRun run;
    auto& platform = run.Platform();
    struct Case {
        const char* text;
        float fontSize;
        float width;
    };
    // Each code point is half the font size wide: "Level 3" has 7, so 7 * 0.5 * 20 = 70. Counting
    // bytes would give 90 instead of 30 for the two CJK characters. An empty text has no width but
    // still a full line height.
    const Case cases[] = {
        {"", 20, 0},
        {"Level 3", 20, 70},
        {"h\xc3\xa9llo", 10, 25},              // é is two bytes, one code point
        {"\xe6\xb8\xaf\xe5\x8f\xa3", 30, 30},  // two CJK characters
        {"\xf0\x9f\x8e\x86", 40, 20},          // one emoji, four bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextMetrics m = platform.MeasureText(c.text, c.fontSize, false);
        EXPECT_FLOAT_EQ(m.width, c.width);
        EXPECT_FLOAT_EQ(m.height, 1.2f * c.fontSize);
        EXPECT_FLOAT_EQ(m.ascent, 0.9f * c.fontSize);
        EXPECT_EQ(m.unknownGlyphs, 0);
    }
    // This measure differs from the fixed metrics on purpose: it charges the full size for each
    // byte and reports bold through unknownGlyphs, so the checks below show that text, size and
    // the bold flag all arrive.
    platform.SetTextMeasure([](std::string_view text, float size, bool bold) {
        return TextMetrics{static_cast<float>(text.size()) * size, size, size / 2, bold ? 1 : 0};
    });
    TextMetrics m = Engine::GetPlatform().MeasureText("abc", 10, true);
    EXPECT_EQ(m.width, 30.0f);
    EXPECT_EQ(m.unknownGlyphs, 1);
    platform.SetTextMeasure(nullptr);
    // Passing null brings the fixed metrics back: 3 * 0.5 * 10 = 15. Bold does not widen the text
    // there.
    EXPECT_EQ(platform.MeasureText("abc", 10, true).width, 15.0f);
}
