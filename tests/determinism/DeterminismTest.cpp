// A run reads the outside world only through the platform and the run settings, so the same
// scripted run twice gives the same log, the same stored record and, frame by frame, the same
// transform of every object. A different seed or a different wall clock changes the run, which
// shows that the comparison sees what the run reads.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Input.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Timers.h"
#include "framework/RandNumber.h"
#include "player/DateTime.h"
#include "player/UtilityGame.h"

namespace {

// A boat-like mover: drifts by random steps, follows the first touch, spawns a wake every half
// second of game time, and saves the record when the application pauses.
class Drifter : public engine::Component {
  public:
    void OnStart() override {
        StartRoutine(Wakes());
        engine::Timers::Once(
            1.5f, [this] { speed *= -1; }, this);
    }
    void OnUpdate() override {
        engine::Transform& t = GetTransform();
        t.Translate({RandNumber::Random(-1.0f, 1.0f) * speed * engine::Time::DeltaTime(), 0,
                     RandNumber::Random(0.0f, 1.0f) * engine::Time::DeltaTime()});
        if (engine::Input::TouchCount() > 0) {
            const engine::Touch touch = engine::Input::GetTouch(0);
            t.Translate({touch.deltaPosition.x * 0.01f, 0, touch.deltaPosition.y * 0.01f});
            if (touch.phase == engine::TouchPhase::Ended)
                engine::Logger::Info("[Drifter] " + Name() + " swiped to " +
                                     std::to_string(t.Position().x));
        }
        t.SetLocalEulerAngles({0, static_cast<float>(RandNumber::Random(0, 360)), 0});
    }
    void OnApplicationPause(bool paused) override {
        if (!paused) return;
        DataCreatePlayer record = UtilityGame::LoadDataCreatePlayer();
        if (record.createdTimestamp == 0)
            record.createdTimestamp = DateTimeUtil::ToUnixSeconds(DateTimeUtil::UtcNow());
        record.numberAds += RandNumber::Random(1, 100);
        record.currentLevel =
            1 + std::abs(static_cast<int>(GetTransform().Position().x * 1000)) % 6;
        UtilityGame::SaveUserData(record);
        engine::Preferences::Save();
        engine::Logger::Info("[Drifter] saved at " +
                             std::to_string(DateTimeUtil::ToUnixSeconds(DateTimeUtil::Now())));
    }
    float speed = 2;

  private:
    engine::Routine Wakes() {
        for (int i = 0; i < 6; ++i) {
            co_await engine::WaitForSeconds{0.5f};
            auto& wake = engine::SceneObject::Create("wake");
            wake.GetTransform().SetPosition(GetTransform().Position());
            wake.GetTransform().SetLocalScale(engine::Vector3::One() *
                                              RandNumber::Random(0.5f, 1.5f));
        }
    }
};

std::uint64_t Mix(std::uint64_t h, float value) {
    h ^= std::bit_cast<std::uint32_t>(value);
    return h * 1099511628211ULL;
}

// FNV-1a over every live object's world position, rotation and scale, in creation order.
std::uint64_t TransformHash() {
    std::uint64_t h = 1469598103934665603ULL;
    for (engine::SceneObject* o : engine::SceneObject::AllObjects()) {
        const engine::Transform& t = o->GetTransform();
        const engine::Vector3 p = t.Position();
        const engine::Quaternion q = t.Rotation();
        const engine::Vector3 s = t.LossyScale();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h = Mix(h, v);
    }
    return h;
}

struct Outcome {
    std::vector<std::string> log;
    std::string stored;  // the preferences file as the run left it
    std::vector<std::uint64_t> hashes;
};

struct Script {
    std::uint32_t seed = 7;
    engine::WallClock wall = {1735689600LL * 1000000, 2 * 3600};
};

Outcome Play(const Script& script) {
    Outcome out;
    engine::LogCapture log;
    {
        engine::RunSettings settings;
        settings.randomSeed = script.seed;
        engine::HeadlessRun run(settings);
        auto& platform = run.Platform();
        platform.SetWallClock(script.wall);
        engine::SceneManager::RegisterScene("Harbour", [] {
            for (const char* name : {"red", "blue", "green"})
                engine::SceneObject::Create(name).AddComponent<Drifter>();
        });
        engine::SceneManager::LoadScene("Harbour");
        platform.Swipe(20, {100, 100}, {400, 900}, 8);
        platform.Tap(40, {500, 500});
        platform.SchedulePause(90);
        platform.ScheduleResume(100);
        platform.ScheduleResize(110, {1920, 1080}, 2);
        platform.Swipe(120, {900, 900}, {100, 100}, 3, 1);
        platform.SchedulePause(170);
        platform.ScheduleQuit(200);
        while (engine::Engine::Running()) {
            run.Step();
            if (engine::Engine::Running()) out.hashes.push_back(TransformHash());
        }
        out.stored = engine::FolderStorage(run.Storage()).Read("prefs.json").data;
    }
    for (const auto& line : log.Lines())
        out.log.push_back(std::string(engine::LogLevelName(line.level)) + " " + line.message +
                          " @" + line.context);
    return out;
}

}  // namespace

TEST(Determinism, TheSameScriptedRunTwiceGivesTheSameLogRecordAndTransforms) {
    const Outcome first = Play({});
    const Outcome second = Play({});
    ASSERT_EQ(first.hashes.size(), 199u);  // frames 1 to 199; the quit ends frame 200
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.stored, second.stored);
    // The run did what the comparison is about: it saved a record stamped 1.5 s after the clock
    // was set (the first pause, in frame 90) and logged the touches.
    EXPECT_NE(first.stored.find(R"(createdTimestamp\":1735689601,)"), std::string::npos)
        << first.stored;
    int swipes = 0, saves = 0;
    for (const auto& line : first.log) {
        swipes += line.find("swiped to") != std::string::npos;
        saves += line.find("saved at 1735696") != std::string::npos;  // local: two hours ahead
    }
    EXPECT_EQ(swipes, 9);  // three drifters; two swipes and a tap end a first touch
    EXPECT_EQ(saves, 6);   // three drifters, two pauses
}

TEST(Determinism, ADifferentSeedOrWallClockMakesADifferentRun) {
    const Outcome base = Play({});
    const Outcome reseeded = Play({.seed = 8});
    EXPECT_NE(base.hashes, reseeded.hashes);
    EXPECT_NE(base.stored, reseeded.stored);
    const Outcome later = Play({.wall = {1767225600LL * 1000000, 2 * 3600}});  // a year on
    EXPECT_EQ(base.hashes, later.hashes);  // the clock moves nothing on the board
    EXPECT_NE(base.stored, later.stored);  // but stamps the record
    EXPECT_NE(later.stored.find(R"(createdTimestamp\":1767225601,)"), std::string::npos);
}
