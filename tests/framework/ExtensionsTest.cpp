/*
 * Exercises delayed calls, list replacement, log text and random ranges as a caller would meet
 * them. A test that needs the engine builds a HeadlessRun first, then scene objects, and moves
 * time on by hand with Step, so outcomes rest on frame counts. Delays belong to a component and
 * bump a captured counter, which is compared before and after chosen frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Time.h"
#include "framework/Extensions.h"
#include "framework/Log.h"
#include "framework/RandNumber.h"
#include "player/Common.h"

using namespace engine;

namespace {
class Host : public Component {};
}  // namespace
HARBOUR_COMPONENT(Host) {}

TEST(Delays, GameTimeDelayOfZeroFiresInTheNextFrameAndRealTimeAtOnce) {
    HeadlessRun run;
    auto& host = SceneObject::Create("host").AddComponent<Host>();
    int game = 0, real = 0;
    // A game-time delay waits for a frame even at zero, while a real-time delay of zero runs its
    // action inside the call, so real is already 1 before any Step.
    Extensions::StartDelayMethod(host, 0, [&] { ++game; });
    Extensions::StartDelayMethodRealTime(host, 0, [&] { ++real; });
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    run.Step();
    EXPECT_EQ(game, 1);
    run.Step(5);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST(Delays, GameTimeDelayFiresAfterItsTimeAndNotWhileTimeStands) {
    HeadlessRun run;  // 60 frames a second
    auto& host = SceneObject::Create("host").AddComponent<Host>();
    int fired = 0;
    Extensions::StartDelayMethod(host, 1.0f, [&] { ++fired; });
    // 59 frames come to about 0.983 s, short of the delay; two more make 61, about 1.017 s, which
    // passes it with room for rounding.
    run.Step(59);
    EXPECT_EQ(fired, 0);
    run.Step(2);
    EXPECT_EQ(fired, 1);

    int paused = 0, realFired = 0;
    Time::SetTimeScale(0);
    Extensions::StartDelayMethod(host, 0.5f, [&] { ++paused; });
    Extensions::StartDelayMethodRealTime(host, 0.5f, [&] { ++realFired; });
    // 120 frames are two seconds of real time, yet at scale 0 they add nothing to game time. The
    // paused delay still has its whole 0.5 s to wait, which the later 31 frames (about 0.517 s)
    // cover.
    run.Step(120);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(realFired, 1);
    Time::SetTimeScale(1);
    run.Step(31);
    EXPECT_EQ(paused, 1);
}

TEST(Delays, ADelayWhoseOwnerGoesNeverFires) {
    HeadlessRun run;
    auto& a = SceneObject::Create("a").AddComponent<Host>();
    auto& b = SceneObject::Create("b").AddComponent<Host>();
    int fired = 0;
    Extensions::StartDelayMethod(a, 0.1f, [&] { ++fired; });
    Extensions::StartDelayMethodRealTime(b, 0.1f, [&] { ++fired; });
    SceneObject::Destroy(a.Owner());
    // Switching the owner off cancels its delay for good: the 30 frames before and after it is
    // switched on again each outlast 0.1 s (6 frames), and the count stays 0.
    b.Owner().SetActive(false);
    run.Step(30);
    b.Owner().SetActive(true);
    run.Step(30);
    EXPECT_EQ(fired, 0);
}

namespace {
// Destroys its victim in its every-frame hook, before the frame's routines run.
class Destroyer : public Component {
  public:
    SceneObject* victim = nullptr;
    void OnUpdate() override {
        // The pointer is cleared as it is read, so destruction is asked for once and later frames
        // do not touch an object that is gone.
        if (victim) SceneObject::Destroy(*std::exchange(victim, nullptr));
    }
};
}  // namespace
HARBOUR_COMPONENT(Destroyer) {}

// Destruction is carried out at the end of a frame; a delay that is due before that end must not
// fire on an owner whose destruction has already been asked for.
TEST(Delays, ADelayDueInTheFrameItsOwnerIsDestroyedDoesNotFire) {
    struct Case {
        const char* name;
        bool realTime;
        bool destroyInUpdate;  // else between frames, from outside the frame loop
    };
    for (const Case& c : {Case{"game time, between frames", false, false},
                          Case{"game time, in the frame's update", false, true},
                          Case{"real time, between frames", true, false},
                          Case{"real time, in the frame's update", true, true}}) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        auto& destroyer = SceneObject::Create("destroyer").AddComponent<Destroyer>();
        run.Step();  // the destroyer has started
        auto& owner = SceneObject::Create("owner").AddComponent<Host>();
        int fired = 0;
        // A real-time delay of zero would fire inside the call, before the destruction is asked
        // for. 0.001 s is shorter than a frame (about 0.0167 s), so it falls due in the first
        // Step.
        if (c.realTime)
            Extensions::StartDelayMethodRealTime(owner, 0.001f, [&] { ++fired; });
        else
            Extensions::StartDelayMethod(owner, 0, [&] { ++fired; });
        if (c.destroyInUpdate)
            destroyer.victim = &owner.Owner();
        else
            SceneObject::Destroy(owner.Owner());
        run.Step(3);
        EXPECT_EQ(fired, 0);
    }
}

TEST(Replace, ListsAndSequences) {
    std::vector<char> list{'a', 'b', 'a'};
    std::vector<char> copy = list;
    // Through a pointer to a mutable vector, Replace changes the first match in place and returns
    // its index: 'a' stands at 0 and 2, and only 0 changes. Without a match it returns -1.
    EXPECT_EQ(Extensions::Replace(&copy, 'a', 'c'), 0);
    EXPECT_EQ(copy, (std::vector<char>{'c', 'b', 'a'}));
    EXPECT_EQ(Extensions::Replace(&copy, 'z', 'c'), -1);
    EXPECT_EQ(copy, (std::vector<char>{'c', 'b', 'a'}));
    std::vector<char> all = list;
    Extensions::ReplaceAll(&all, 'a', 'c');
    EXPECT_EQ(all, (std::vector<char>{'c', 'b', 'c'}));

    // A pointer to const picks the overload that returns a sequence instead of an index. An eager
    // copy would have given "xbx" below.
    const std::vector<char>& source = list;
    auto lazy = Extensions::Replace(&source, 'a', 'x');
    list[1] = 'a';  // the sequence is lazy: it reads the source as it is walked
    std::string walked;
    for (char c : lazy) walked += c;
    EXPECT_EQ(walked, "xxx");

    // The element type comes from the source: text literals stand for strings.
    std::vector<std::string> names{"a", "b", "a"};
    EXPECT_EQ(Extensions::Replace(&names, "b", "c"), 1);
    Extensions::ReplaceAll(&names, "a", "d");
    EXPECT_EQ(names, (std::vector<std::string>{"d", "c", "d"}));
    const std::vector<std::string>& namesSeq = names;
    std::string joined;
    for (const std::string& n : Extensions::Replace(&namesSeq, "d", "e")) joined += n;
    EXPECT_EQ(joined, "ece");

    std::vector<char>* none = nullptr;
    const std::vector<char>* noneSeq = nullptr;
    EXPECT_THROW(Extensions::Replace(none, 'a', 'b'), ArgumentNullException);
    EXPECT_THROW(Extensions::ReplaceAll(none, 'a', 'b'), ArgumentNullException);
    try {
        // The result is never walked, so the exception has to come from the call itself and not
        // from the first read of the sequence.
        Extensions::Replace(noneSeq, 'a', 'b');
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.paramName, "source");
    }
}

TEST(Logging, PrefixesAndConditions) {
    HeadlessRun run;
    LogCapture log;
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error(static_cast<const char*>(nullptr));
    Common::Log("nothing");
    Common::Warning(true, "not written");
    Common::Warning(false, "written");
    auto& obj = SceneObject::Create("ctx");
    Common::LogWarning(&obj, "{0} of {1}", 3, 5);
    Common::Warning(false, &obj, "{1}", 1);  // bad format: the safe text
    auto lines = log.Lines();
    // Eight calls give six lines: Common::Log and the warning whose condition held wrote none. An
    // ASSERT stops the test here, as the indexing below would run past a shorter list.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].message, "Info : hello");
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].message, "Warning : careful");
    EXPECT_EQ(lines[2].message, "Error : ");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[3].message, "written");
    EXPECT_EQ(lines[4].message, "3 of 5");
    EXPECT_EQ(lines[4].context, "ctx");
    EXPECT_EQ(lines[5].message, "Error Content!");

    EXPECT_NO_THROW(Common::Assert(true));
    EXPECT_THROW(Common::Assert(false), EngineException);
    try {
        Common::Assert(false, "level {0} missing", 4);
        FAIL();
    } catch (const EngineException& e) {
        EXPECT_STREQ(e.what(), "level 4 missing");
    }
}

TEST(RandNumber, StaysInItsRanges) {
    HeadlessRun run;
    for (int i = 0; i < 200; ++i) {
        // The whole-number form excludes its upper bound, so 3 to 4 can give 3 alone; the checks
        // on the float form let both ends occur.
        EXPECT_EQ(RandNumber::Random(3, 4), 3);
        int r = RandNumber::Random(-2, 3);
        EXPECT_GE(r, -2);
        EXPECT_LT(r, 3);
        float f = RandNumber::Random(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
        float u = RandNumber::Random01();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    // Equal bounds are allowed and give that bound; reversed ones throw.
    EXPECT_EQ(RandNumber::Random(7, 7), 7);
    EXPECT_THROW(RandNumber::Random(5, 4), ArgumentOutOfRangeException);
}
