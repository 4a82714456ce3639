#pragma once
// Small components that record what the engine calls on them, for the engine's own tests.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace enginetest {

// The test content root (tests/engine/fixtures/content), for RunSettings::contentRoot.
std::filesystem::path FixtureContent();

// Every hook appends "<name>:<hook>" to one shared journal.
std::vector<std::string>& Journal();

class Recorder : public engine::Component {
  public:
    std::string label = "r";
    int value = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<Recorder>> peers;
    bool throwOnUpdate = false;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

// A component with no every-frame hook.
class Quiet : public engine::Component {
  public:
    float speed = 5;
};

// A component whose hooks are set by the test.
class Scripted : public engine::Component {
  public:
    std::function<void(Scripted&)> onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    void OnStart() override {
        if (onStart) onStart(*this);
    }
    void OnUpdate() override {
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

// ---- every kind of field the registry knows, for the loader and copy tests

enum class Mood : std::int16_t { Calm = 0, Choppy = 3, Stormy = 7 };

struct Waypoint {
    std::string name;
    engine::Vector3 at;
    float wait = 0;
    std::vector<int> marks;
};

struct Route {
    std::string id;
    Waypoint home;
    std::vector<Waypoint> points;
};

class AllKinds : public engine::Component {
  public:
    std::string text;
    Mood mood = Mood::Calm;
    Mood moodByNumber = Mood::Calm;
    bool flag = false;
    char letter = 'a';
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    engine::Vector2 v2;
    engine::Vector3 v3;
    Waypoint point;
    Route route;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<Mood> moods;
    std::vector<Waypoint> points;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<Recorder> recorder;
    std::vector<engine::Ref<engine::SceneObject>> objects;
    std::shared_ptr<engine::TextAsset> note;
};

// Creates a new object from its OnDestroy, as a singleton's first use may do while a scene goes.
class SpawnOnDestroy : public engine::Component {
  public:
    std::string spawnName = "spawned";
    void OnDestroy() override;
};

// ---- settings written through setters, for the loader and copy tests

// A record whose angle goes through a setter that wraps it into 0..360 and counts the writes.
struct Dial {
    float angle = 0;
    int writes = 0;
    void SetAngle(float a);
};

// A component whose level is clamped to 0..10 by its setter, which counts the writes.
class Gauge : public engine::Component {
  public:
    int Level() const { return level_; }
    void SetLevel(int level);
    int writes = 0;
    Dial dial;
    static void Describe(engine::RecordBuilder<Gauge>& r);

  private:
    int level_ = 0;
};

// Inherits the setter of its registered base.
class BigGauge : public Gauge {
  public:
    std::string caption;
};

}  // namespace enginetest
