// Every way the engine calls game code goes through one guard: a hook that raises is logged at
// exception level with its object's name, and the same hook of the next component still runs.
#include "engine/CallHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/HeadlessTouches.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Provokes each engine hook on two objects, one of which raises, and checks that the failure is
// contained. The Failing components write what they hear to one static list, which outlives the
// engine run and so can be read after it has ended. Each case in the table builds its pair, sets
// the hook's name as the one to fail and drives the engine until that hook runs. One loop then
// checks the captured log and the order of the list. The last two tests cover tween completions
// and direct CallHook calls.
std::vector<std::string>& Heard() {
    static std::vector<std::string> h;
    return h;
}

// Writes "<object> <hook>" for every hook it hears; raises from the hook named in `failIn`.
class Failing : public Component {
  public:
    std::string failIn;

    void OnCreate() override { Hear("create"); }
    void OnEnable() override { Hear("enable"); }
    void OnStart() override { Hear("start"); }
    void OnUpdate() override { Hear("update"); }
    void OnLateUpdate() override { Hear("late"); }
    void OnDisable() override { Hear("disable"); }
    void OnDestroy() override { Hear("destroy"); }
    void OnTriggerEnter(Collider&) override { Hear("trigger"); }
    void OnPointerDown() override { Hear("down"); }
    void OnApplicationPause(bool) override { Hear("pause"); }
    void OnApplicationQuit() override { Hear("quit"); }

  private:
    // Records before it raises, so a failing hook still shows in the list and its place can be
    // compared with the good object's.
    void Hear(const std::string& hook) {
        Heard().push_back(Owner().Name() + " " + hook);
        if (hook == failIn) throw std::runtime_error(hook + " failed on purpose");
    }
};

// The failing object ("bad") and a well-behaved one ("good") that hears the same hook after it.
struct Pair {
    Failing* bad;
    Failing* good;
};

struct HookCase {
    // One string with three uses: the trace label, the value of failIn, and the word looked for in
    // both the list and the logged message.
    const char* hook;
    // Makes the two objects and provokes the hook; `fail` is set on "bad" before the hook runs.
    std::function<void(HeadlessRun&, const std::string& fail)> provoke;
};

// "bad" is made first so that its hook comes first. On an active object the created and enabled
// hooks run inside AddComponent, before failIn is set, so this helper cannot make those two fail;
// their cases set the flag in another way.
Pair Make(const std::string& fail, Vector3 badAt = {}, Vector3 goodAt = {}) {
    SceneObject& b = SceneObject::Create("bad");
    b.GetTransform().SetPosition(badAt);
    auto& bad = b.AddComponent<Failing>();
    bad.failIn = fail;
    SceneObject& g = SceneObject::Create("good");
    g.GetTransform().SetPosition(goodAt);
    return {&bad, &g.AddComponent<Failing>()};
}

void StepOnce(HeadlessRun& run, const std::string& fail) {
    Make(fail);
    run.Step();
}

// The camera stands 10 units up and looks straight down, so world points on the ground such as x =
// -2 and x = 2 are in view for the taps.
void MakeCamera() {
    SceneObject& c = SceneObject::Create("Main Camera");
    c.SetTag("MainCamera");
    c.GetTransform().SetPosition({0, 10, 0});
    c.GetTransform().SetEulerAngles({90, 0, 0});
    c.AddComponent<Camera>();
}

}  // namespace

TEST(CallHook, AFailingHookOfEveryKindIsLoggedWithItsObjectsNameAndTheOthersStillRun) {
    const HookCase cases[] = {
        {"create",
         [](HeadlessRun&, const std::string& fail) {
             // The created hook runs when the object is first active, so the flag can be set.
             SceneObject& b = SceneObject::Create("bad");
             SceneObject& g = SceneObject::Create("good");
             // Both objects are switched off before they get their components, which holds the
             // created hook back until SetActive(true).
             b.SetActive(false);
             g.SetActive(false);
             b.AddComponent<Failing>().failIn = fail;
             g.AddComponent<Failing>();
             b.SetActive(true);
             g.SetActive(true);
         }},
        {"start", StepOnce},
        {"update", StepOnce},
        {"late", StepOnce},
        {"disable",
         [](HeadlessRun&, const std::string& fail) {
             Pair p = Make(fail);
             p.bad->SetEnabled(false);
             p.good->SetEnabled(false);
         }},
        {"enable",
         [](HeadlessRun&, const std::string& fail) {
             Pair p = Make("");
             p.bad->SetEnabled(false);
             p.good->SetEnabled(false);
             // Set only after the first enabling and the disabling have passed, so the second
             // enabling is the only one that raises.
             p.bad->failIn = fail;
             p.bad->SetEnabled(true);
             p.good->SetEnabled(true);
         }},
        {"destroy",
         [](HeadlessRun& run, const std::string& fail) {
             Pair p = Make(fail);
             SceneObject::Destroy(p.bad->Owner());
             SceneObject::Destroy(p.good->Owner());
             run.Step();
         }},
        {"pause",
         [](HeadlessRun& run, const std::string& fail) {
             Make(fail);
             // The pause is set for the very next frame, the one the single step below runs.
             run.Platform().SchedulePause(HeadlessTouches::NextFrame());
             run.Step();
         }},
        {"quit",
         [](HeadlessRun&, const std::string& fail) {
             Make(fail);
             Engine::Stop();
         }},
        {"trigger",
         [](HeadlessRun& run, const std::string& fail) {
             // Half a unit apart, so that the two boxes overlap and the trigger hook is heard on
             // both objects.
             Pair p = Make(fail, {0, 0, 0}, {0.5f, 0, 0});
             p.bad->Owner().AddComponent<BoxCollider>();
             p.good->Owner().AddComponent<BoxCollider>();
             run.Step();
         }},
        {"down",
         [](HeadlessRun& run, const std::string& fail) {
             MakeCamera();
             Pair p = Make(fail, {-2, 0, 0}, {2, 0, 0});
             p.bad->Owner().AddComponent<BoxCollider>();
             p.good->Owner().AddComponent<BoxCollider>();
             const int f = HeadlessTouches::NextFrame();
             // Two touches in the same frame, told apart by the last argument, one on each object;
             // "bad" is touched first to keep the order the loop checks.
             HeadlessTouches::TapWorld(f, {-2, 0, 0}, 0);
             HeadlessTouches::TapWorld(f, {2, 0, 0}, 1);
             run.Step(3);
         }},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.hook);
        // The list is static and still holds the previous case's hooks.
        Heard().clear();
        LogCapture log;
        {
            // The run ends with this block while the capture lives on, so anything raised during
            // teardown is logged before the lines are read and counts towards the single failure
            // allowed.
            HeadlessRun run;
            c.provoke(run, c.hook);
        }
        std::vector<LogLine> failures;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Exception) failures.push_back(line);
        // Exactly one: the failure is neither swallowed nor logged twice, and the good object adds
        // none.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].message.find(std::string(c.hook) + " failed on purpose"),
                  std::string::npos)
            << failures[0].message;
        EXPECT_EQ(failures[0].context, "bad");
        const std::string badHeard = "bad " + std::string(c.hook);
        const std::string goodHeard = "good " + std::string(c.hook);
        // Gives the position of the first match, or the list's size when there is none. The two
        // asserts below rule out the second case; otherwise a hook missing from "good" would still
        // compare as later.
        auto at = [&](const std::string& what) {
            return std::find(Heard().begin(), Heard().end(), what) - Heard().begin();
        };
        ASSERT_LT(at(badHeard), static_cast<std::ptrdiff_t>(Heard().size()));
        ASSERT_LT(at(goodHeard), static_cast<std::ptrdiff_t>(Heard().size()));
        EXPECT_LT(at(badHeard), at(goodHeard));  // the good one heard it after the failure
    }
}

TEST(CallHook, AFailingTweenCompletionIsLoggedWithItsObjectsNameAndTheNextOneLands) {
    LogCapture log;
    HeadlessRun run;
    SceneObject& mover = SceneObject::Create("mover");
    // With a duration of 0 both tweens land in the one step below, the raising one started first.
    Tween::Move(mover, {1, 0, 0}, 0, Ease::Linear,
                [] { throw std::runtime_error("landed badly"); });
    bool secondLanded = false;
    SceneObject& other = SceneObject::Create("other");
    Tween::Move(other, {1, 0, 0}, 0, Ease::Linear, [&] { secondLanded = true; });
    run.Step();
    EXPECT_TRUE(secondLanded);
    ASSERT_EQ(log.Count(LogLevel::Exception, "landed badly"), 1);
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Exception) {
            EXPECT_EQ(line.context, "mover");
        }
    }
}

TEST(CallHook, ReturnsWhetherTheHookRanAndLogsWithoutANameForNoObject) {
    HeadlessRun run;
    // Captured from after the run has started, so start-up lines cannot disturb the exact count of
    // lines below.
    LogCapture log;
    SceneObject& o = SceneObject::Create("named");
    EXPECT_TRUE(CallHook(&o, [] {}));
    EXPECT_FALSE(CallHook(&o, [] { throw std::runtime_error("object hook"); }));
    const Component* none = nullptr;
    // An int is thrown to show that the guard also stops what does not derive from std::exception.
    // The null pointer has a component type and stands for a hook without an object.
    EXPECT_FALSE(CallHook(none, [] { throw 42; }));
    const std::vector<LogLine> lines = log.Lines();
    // Three calls, two lines: the hook that succeeded logs nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].context, "named");
    EXPECT_NE(lines[0].message.find("object hook"), std::string::npos);
    EXPECT_EQ(lines[1].context, "");
    EXPECT_EQ(lines[1].level, LogLevel::Exception);
}
