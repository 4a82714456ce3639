// Input records: the text format, and playing a run back to the state it ended in. The fixture
// level 2 has a boat that follows the first touch (TouchMover below), so where the touches went
// decides where the run ends.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "app/InputRecord.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

using namespace apptest;
using engine::PlatformEvent;
using engine::Vector2;
using Type = PlatformEvent::Type;

// Puts its object on the ground under the first touch, every frame a touch is down.
class TouchMover : public engine::Component {
  public:
    // With no touch down, or no main camera, the object keeps its last position. The boat
    // therefore rests where the last touched frame put it, and that resting place is what
    // separates one run's end state from another's.
    void OnUpdate() override {
        if (engine::Input::TouchCount() == 0) return;
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return;
        const Vector2 at = engine::Input::GetTouch(0).position;
        // The 20 is the depth handed to the camera with the screen point. Only x and z of the
        // answer are used and y is forced to 0, so the boat cannot leave the ground whatever
        // height the camera returns.
        engine::Vector3 world = camera->ScreenToWorldPoint({at.x, at.y, 20});
        GetTransform().SetPosition({world.x, 0, world.z});
    }
};
HARBOUR_COMPONENT(TouchMover) {}

namespace {

// A record of level 2 on a 540x1170 screen with a drag from the middle to the upper right.
harbour::InputRecord DragRecord() {
    harbour::InputRecord r;
    r.seed = 7;
    r.screen = {540, 1170};
    r.level = 2;
    r.language = "Japanese";
    // The LL keeps the product in 64 bits, since the microsecond count is far beyond 32. The
    // second figure is the zone in seconds: 32400 is nine hours ahead of UTC.
    r.clock = {1735689600LL * 1000000, 32400};
    // Each entry is a first frame, a frame time and an optional real-clock advance. Frames 1 to 19
    // run at 1/60 s, 20 to 24 at 0.02 s and 25 onwards at 0.1 s; frame 25 alone advances the real
    // clock by 0.75 s.
    r.times = {{1, 1.0f / 60.0f, std::nullopt}, {20, 0.02f, std::nullopt}, {25, 0.1f, 0.75}};
    // Events must stay in frame order, or the parser refuses the written record. The fractional
    // move checks that the text keeps fractions, and the resize comes after the finger is up, so
    // the whole drag is made on the 540-wide screen. Other tests rely on index 3 being the
    // PointerUp.
    r.events = {{10, PlatformEvent::Pointer(Type::PointerDown, {270, 585})},
                {11, PlatformEvent::Pointer(Type::PointerMove, {300.5f, 640.25f})},
                {12, PlatformEvent::Pointer(Type::PointerMove, {350, 700})},
                {13, PlatformEvent::Pointer(Type::PointerUp, {350, 700})},
                {14, PlatformEvent::Resized({600, 1170}, 2)},
                {15, PlatformEvent::Of(Type::Pause)},
                {16, PlatformEvent::Of(Type::Resume)}};
    // The run goes on past the last event (16) and the last time change (25), so frames that
    // merely inherit their times are covered too.
    r.frames = 30;
    return r;
}

void ExpectSameEvents(const harbour::InputRecord& a, const harbour::InputRecord& b) {
    // A fatal assertion leaves only this helper, not the calling test; it is here so that the loop
    // cannot index past the shorter list.
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const auto& x = a.events[i];
        const auto& y = b.events[i];
        EXPECT_EQ(x.frame, y.frame) << i;
        EXPECT_EQ(x.event.type, y.event.type) << i;
        EXPECT_EQ(x.event.pointerId, y.event.pointerId) << i;
        EXPECT_EQ(x.event.position, y.event.position) << i;
        EXPECT_EQ(x.event.pixels, y.event.pixels) << i;
        EXPECT_EQ(x.event.density, y.event.density) << i;
    }
}

}  // namespace

TEST(InputRecord, ReadsBackWhatItWrote) {
    harbour::InputRecord a = DragRecord();
    a.data = "{\"LanguageSetting\":\"French\",\n\"x\":\"\\u00e9\"}";
    // This value needs 57 bits, so reading it through a 32-bit integer or a double would lose
    // digits and fail the comparison below.
    a.endState = 0x0123456789abcdefull;
    harbour::InputRecord b = harbour::InputRecord::Parse(a.Write(), "a.rec");
    EXPECT_EQ(b.seed, 7u);
    EXPECT_EQ(b.screen, a.screen);
    EXPECT_EQ(b.level, 2);
    EXPECT_EQ(b.language, "Japanese");
    EXPECT_EQ(b.clock.utcMicroseconds, a.clock.utcMicroseconds);
    EXPECT_EQ(b.clock.utcOffsetSeconds, 32400);
    EXPECT_EQ(b.data, a.data);
    EXPECT_EQ(b.frames, 30);
    EXPECT_EQ(b.endState, a.endState);
    ExpectSameEvents(a, b);
    // Frame times hold from their frame on; a real-clock figure only for its own frame.
    EXPECT_EQ(b.FrameTime(19), 1.0f / 60.0f);
    EXPECT_EQ(b.FrameTime(20), 0.02f);
    // Frame 21 has no real-clock figure, so its advance falls back to the frame time. The cast
    // matters: 0.02f widened to double is not equal to the double 0.02.
    EXPECT_EQ(b.RealAdvance(21), static_cast<double>(0.02f));
    EXPECT_EQ(b.FrameTime(25), 0.1f);
    EXPECT_EQ(b.RealAdvance(25), 0.75);
    EXPECT_EQ(b.RealAdvance(26), static_cast<double>(0.1f));
}

TEST(InputRecord, TheEndsOfTheClocksRangeAndTheFrameCapAreAccepted) {
    // Both limits are inclusive. One microsecond before the first clock, one second more of zone
    // or one frame above the cap is refused in the BadRecords cases below.
    for (const char* clock :
         {"clock -62135596800000000 -86400", "clock 253402300799999999 86400"}) {
        SCOPED_TRACE(clock);
        // A header and a 'frames' line are enough around the line under test; the other entries
        // may be left out.
        const auto r = harbour::InputRecord::Parse(
            "harbour input record 1\n" + std::string(clock) + "\nframes 10000000\n", "run.rec");
        EXPECT_TRUE(r.clock.InRange());
        EXPECT_EQ(r.frames, harbour::InputRecord::kMaxFrames);
    }
}

TEST(InputRecord, TheRecorderWritesATimeLineOnlyWhenTheTimesChange) {
    harbour::InputRecorder rec({});
    rec.BeginFrame(1, 0.02f, 0.02f);
    rec.BeginFrame(2, 0.02f, 0.02f);
    rec.BeginFrame(3, 0.1f, 0.5);  // a bounded frame
    rec.BeginFrame(4, 0.1f, 0.1f);
    rec.BeginFrame(5, 0.1f, 0.1f);
    const auto& t = rec.Record().times;
    // Five frames give three entries. Frame 3 differs in both times, frame 4 needs an entry
    // because the real advance drops back from 0.5 to the frame time, and frames 2 and 5 repeat
    // their predecessor and add nothing.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].frame, 1);
    EXPECT_EQ(t[1].frame, 3);
    EXPECT_EQ(t[1].realAdvance, 0.5);
    EXPECT_EQ(t[2].frame, 4);
    // An advance equal to the frame time is stored as absent, the same form a hand-written record
    // uses.
    EXPECT_FALSE(t[2].realAdvance);
    // The frame count follows the last frame begun, not the last entry written.
    EXPECT_EQ(rec.Record().frames, 5);
    EXPECT_EQ(rec.Record().RealAdvance(3), 0.5);
    EXPECT_EQ(rec.Record().RealAdvance(5), static_cast<double>(0.1f));
}

// The name becomes part of the test's name, so it must be unique and made of characters GoogleTest
// accepts there. The says text need only occur somewhere in the error message.
struct BadRecord {
    const char* name;
    std::string text;
    std::string says;
};

class BadRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, AreRefusedNamingTheFileAndLine) {
    try {
        harbour::InputRecord::Parse(GetParam().text, "run.rec");
        // FAIL records the failure and returns, so text that parses without an exception cannot
        // pass unnoticed.
        FAIL() << "accepted";
    } catch (const harbour::RecordError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// Cases print and are named by their name.
void PrintTo(const BadRecord& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecords,
    ::testing::Values(
        BadRecord{"NotARecord", "hello\n", "run.rec:1: not a harbour input record"},
        BadRecord{"OtherVersion", "harbour input record 9\nframes 1\n", "version 9"},
        BadRecord{"UnknownLine", "harbour input record 1\nspeed 3\nframes 1\n",
                  "run.rec:2: unknown line 'speed'"},
        BadRecord{"BadNumber", "harbour input record 1\nseed x1\nframes 1\n",
                  "run.rec:2: the seed is not a number: 'x1'"},
        BadRecord{"UnknownEvent", "harbour input record 1\nevent 3 wave\nframes 3\n",
                  "run.rec:2: unknown event 'wave'"},
        BadRecord{"ShortPointer", "harbour input record 1\nevent 3 down 0 5\nframes 3\n",
                  "run.rec:2: 'event' takes 5 values, not 4"},
        BadRecord{"FrameZero", "harbour input record 1\nevent 0 pause\nframes 3\n",
                  "run.rec:2: frame 0"},
        BadRecord{"EventsBackwards",
                  "harbour input record 1\nevent 5 pause\nevent 4 resume\nframes 5\n",
                  "run.rec:3: events must be in frame order"},
        BadRecord{"BadScreen", "harbour input record 1\nscreen 0 100 1\nframes 1\n",
                  "run.rec:2: screen 0x100"},
        BadRecord{"BadData", "harbour input record 1\ndata {not json\nframes 1\n",
                  "run.rec:2: data is not a JSON string"},
        BadRecord{"CutShort", "harbour input record 1\nseed 3\nevent 2 pause\n",
                  "no 'frames' line"},
        // What a run could not take: a clock beyond years 1 to 9999 or a zone
        // beyond a day, more frames than --frames allows, a real clock's advance
        // that is not a span.
        BadRecord{"ClockBeyondYear9999",
                  "harbour input record 1\nclock 9223372036854775807 0\nframes 1\n",
                  "run.rec:2: clock 9223372036854775807 0 is not a reading within "
                  "years 1 to 9999"},
        BadRecord{"ClockBeforeYear1",
                  "harbour input record 1\nclock -62135596800000001 0\nframes 1\n",
                  "run.rec:2: clock -62135596800000001 0"},
        BadRecord{"ZoneBeyondADay", "harbour input record 1\nclock 0 86401\nframes 1\n",
                  "run.rec:2: clock 0 86401"},
        BadRecord{"TooManyFrames", "harbour input record 1\nframes 10000001\n",
                  "run.rec:2: frame count 10000001 is out of range (0 to 10000000"},
        BadRecord{"EventBeyondTheLastFrame",
                  "harbour input record 1\nevent 2147483647 pause\nframes 1\n",
                  "run.rec:2: frame 2147483647 is beyond the last a run steps"},
        BadRecord{"RealAdvanceNotASpan", "harbour input record 1\ntime 1 0.016 nan\nframes 1\n",
                  "run.rec:2: the real clock's advance nan is out of range"},
        BadRecord{"RealAdvanceOfCenturies",
                  "harbour input record 1\ntime 1 0.016 1e300\nframes 1\n",
                  "run.rec:2: the real clock's advance 1e300 is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- replays

namespace {

harbour::HeadlessResult Replay(const harbour::InputRecord& record,
                               const std::string& writeTo = "") {
    harbour::HeadlessJob job;
    job.contentRoot = kFixtureContent;
    // The job holds only a pointer, so the record must outlive the run; RunHeadless finishes
    // before this function returns, which keeps the caller's record alive long enough.
    job.replay = &record;
    job.record = writeTo;
    return harbour::RunHeadless(job);
}

}  // namespace

TEST(Replay, ARecordedRunPlaysBackToTheSameEndState) {
    TempDir dir;
    harbour::InputRecord script = DragRecord();
    // Playing the script while recording gives a record of the same input and its end state.
    harbour::HeadlessResult first = Replay(script, dir / "run.rec");
    EXPECT_EQ(first.scene, "Level2");
    EXPECT_EQ(first.frames, 30);
    harbour::InputRecord recorded = harbour::InputRecord::Load(dir / "run.rec");
    ExpectSameEvents(script, recorded);
    EXPECT_EQ(recorded.seed, 7u);
    EXPECT_EQ(recorded.language, "Japanese");
    EXPECT_EQ(recorded.level, 2);
    EXPECT_EQ(recorded.frames, 30);
    // The script carries no end state of its own, so a value here can only have been added by the
    // recording.
    ASSERT_TRUE(recorded.endState);
    EXPECT_EQ(*recorded.endState, first.endState);
    // These frames sit on the edges of the time entries: first and last of the 1/60 s stretch, the
    // change at 20, the bounded frame 25, the one after it and the final frame.
    for (int f : {1, 19, 20, 25, 26, 30}) {
        EXPECT_EQ(recorded.FrameTime(f), script.FrameTime(f)) << f;
        EXPECT_EQ(recorded.RealAdvance(f), script.RealAdvance(f)) << f;
    }

    // The command replays it to that state...
    Ran ok = RunMain({"--replay", dir / "run.rec"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("to the recorded end state"), std::string::npos) << ok.out;

    // ...and a record whose touch ended elsewhere does not reach it.
    ASSERT_EQ(recorded.events[3].event.type, Type::PointerUp);
    // Only the release moves, from x 350 to 390, while the stored end state stays that of the
    // original drag. The boat still follows the touch in the frame of its release, so it comes to
    // rest elsewhere and the states differ.
    recorded.events[3].event.position.x += 40;
    recorded.Save(dir / "moved.rec");
    Ran moved = RunMain({"--replay", dir / "moved.rec"});
    EXPECT_EQ(moved.code, 1);
    EXPECT_NE(moved.err.find("another state"), std::string::npos) << moved.err;
    EXPECT_NE(moved.err.find("moved.rec"), std::string::npos) << moved.err;
}

TEST(Replay, TheStartOfARunIsPartOfItsEnd) {
    // The same touches from another saved start, or with another seed, end elsewhere: a replay
    // takes all of these from its record.
    harbour::InputRecord a = DragRecord();
    harbour::InputRecord b = a;
    b.data = R"({"values":{"VolumeMusic":{"f":0.5}}})";
    EXPECT_NE(Replay(a).endState, Replay(b).endState);
    // Replaying one record twice must agree; otherwise the difference above could come from chance
    // variation between runs instead of from the saved data.
    EXPECT_EQ(Replay(a).endState, Replay(a).endState);
}

TEST(Replay, NeverTouchesThePlayersSavedData) {
    TempDir dir;
    const auto data = dir.path / "data";
    harbour::InputRecord r = DragRecord();
    // The record brings saved data of its own, so the replay has something it could wrongly write
    // out.
    r.data = R"({"values":{"VolumeMusic":{"f":0.5}}})";
    r.Save(dir / "run.rec");
    Ran ran = RunMain({"--replay", dir / "run.rec", "--data-dir", data.string()});
    EXPECT_EQ(ran.code, 0) << ran.err;
    // The folder did not exist beforehand, so its absence shows that nothing was saved there, even
    // though the command line named it.
    EXPECT_FALSE(std::filesystem::exists(data));
}

// ---------------------------------------------------------------- the autoplay seam

TEST(Autoplay, SwipesReachTheBoardAsTouchesThroughTheCamera) {
    TempDir dir;
    engine::RunSettings s;
    s.contentRoot = kFixtureContent;
    engine::HeadlessRun run(s);
    engine::SceneManager::LoadScene("Level2");
    run.Step();
    engine::SceneObject* boat = engine::SceneObject::Find("Dragged Boat");
    ASSERT_TRUE(boat);
    // Each swipe is a start, an end and a length in frames, in world coordinates. The last two
    // arguments are the first frame to use and the pause between swipes.
    const int end = harbour::ScheduleSwipes(
        run.Platform(), {{{0, 0, 0}, {2, 0, 3}, 4}, {{2, 0, 3}, {-1, 0, -2}, 5}},
        run.Platform().Frame() + 1, 3);
    // The pause counts once, between the two swipes and not after the last: 4 + 3 + 5 frames from
    // the starting one.
    EXPECT_EQ(end, run.Platform().Frame() + 1 + 4 + 3 + 5);
    while (run.Platform().Frame() < end) run.Step();
    const engine::Vector3 p = boat->GetTransform().Position();
    // The boat ends at the second swipe's target. The tolerance is for rounding on the way from
    // world to screen and back.
    EXPECT_NEAR(p.x, -1, 1e-3f);
    EXPECT_NEAR(p.z, -2, 1e-3f);
}

TEST(Autoplay, TheBuiltInSolverAnswersEachSwipeFromTheBoatItMoves) {
    auto solver = harbour::MakeSolver();
    ASSERT_NE(solver, nullptr);
    const auto swipes = solver->Solve("Level1");
    ASSERT_TRUE(swipes);
    ASSERT_EQ(swipes->size(), 2u);
    // A swipe of a unit or less would hardly move a boat, so each must cover more than that.
    for (const harbour::Swipe& s : *swipes) EXPECT_GT((s.to - s.from).Magnitude(), 1.0f);
    // An unknown level gives no answer at all, which callers can tell apart from a list of swipes.
    EXPECT_FALSE(solver->Solve("NoSuchLevel"));
}
