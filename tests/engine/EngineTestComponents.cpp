/*
 * Gives the engine's tests components they can observe: hooks that write to one shared journal,
 * and setters that count how often they run. The journal is a single list for the whole process,
 * so entries from different recorders stand in the order in which their hooks ran. The
 * registration blocks tie field names to members, and the angle and level fields pass a setter as
 * well, which wraps or clamps the value.
 */
#include "EngineTestComponents.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace enginetest {

std::filesystem::path FixtureContent() {
    // Built from the source path the compiler recorded in __FILE__, so the source tree must still
    // be there when the tests run.
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "content";
}

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::OnCreate() {
    Journal().push_back(label + ":create");
}
void Recorder::OnEnable() {
    Journal().push_back(label + ":enable");
}
void Recorder::OnStart() {
    Journal().push_back(label + ":start");
}
void Recorder::OnUpdate() {
    Journal().push_back(label + ":update");
    // Thrown after the entry is written, so the journal shows the failing update too.
    if (throwOnUpdate) throw std::runtime_error("update failed on purpose");
}
void Recorder::OnLateUpdate() {
    Journal().push_back(label + ":late");
}
void Recorder::OnDisable() {
    Journal().push_back(label + ":disable");
}
void Recorder::OnDestroy() {
    Journal().push_back(label + ":destroy");
}
void Recorder::OnApplicationPause(bool paused) {
    Journal().push_back(label + (paused ? ":pause" : ":resume"));
}
void Recorder::OnApplicationQuit() {
    Journal().push_back(label + ":quit");
}

void SpawnOnDestroy::OnDestroy() {
    auto& made = engine::SceneObject::Create(spawnName);
    // The label is set only after AddComponent returns; a hook run inside that call would write
    // under the default label r.
    made.AddComponent<Recorder>().label = spawnName;
}

}  // namespace enginetest

using namespace enginetest;

HARBOUR_COMPONENT(enginetest::Recorder) {
    r.Field("label", &Recorder::label);
    r.Field("value", &Recorder::value);
    r.Field("target", &Recorder::target);
    r.Field("peer", &Recorder::peer);
    r.Field("peers", &Recorder::peers);
}
HARBOUR_COMPONENT(enginetest::Quiet) {
    r.Field("speed", &Quiet::speed);
}

HARBOUR_ENUM(enginetest::Mood, {"Calm", Mood::Calm}, {"Choppy", Mood::Choppy},
             {"Stormy", Mood::Stormy});

HARBOUR_RECORD(enginetest::Waypoint) {
    r.Field("name", &Waypoint::name);
    r.Field("at", &Waypoint::at);
    r.Field("wait", &Waypoint::wait);
    r.Field("marks", &Waypoint::marks);
}
HARBOUR_RECORD(enginetest::Route) {
    r.Field("id", &Route::id);
    r.Field("home", &Route::home);
    r.Field("points", &Route::points);
}

HARBOUR_COMPONENT(enginetest::AllKinds) {
    r.Field("text", &AllKinds::text);
    r.Field("mood", &AllKinds::mood);
    r.Field("moodByNumber", &AllKinds::moodByNumber);
    r.Field("flag", &AllKinds::flag);
    r.Field("letter", &AllKinds::letter);
    r.Field("i8", &AllKinds::i8);
    r.Field("u8", &AllKinds::u8);
    r.Field("i16", &AllKinds::i16);
    r.Field("u16", &AllKinds::u16);
    r.Field("i32", &AllKinds::i32);
    r.Field("u32", &AllKinds::u32);
    r.Field("i64", &AllKinds::i64);
    r.Field("u64", &AllKinds::u64);
    r.Field("f", &AllKinds::f);
    r.Field("d", &AllKinds::d);
    r.Field("v2", &AllKinds::v2);
    r.Field("v3", &AllKinds::v3);
    r.Field("point", &AllKinds::point);
    r.Field("route", &AllKinds::route);
    r.Field("weights", &AllKinds::weights);
    r.Field("names", &AllKinds::names);
    r.Field("moods", &AllKinds::moods);
    r.Field("points", &AllKinds::points);
    r.Field("object", &AllKinds::object);
    r.Field("recorder", &AllKinds::recorder);
    r.Field("objects", &AllKinds::objects);
    r.Field("note", &AllKinds::note);
}

HARBOUR_COMPONENT(enginetest::SpawnOnDestroy) {
    r.Field("spawnName", &SpawnOnDestroy::spawnName);
}

namespace enginetest {
void Dial::SetAngle(float a) {
    // The inner fmod keeps the sign, so 360 is added and the outer fmod takes it off again where
    // it wasn't needed: -90 gives 270, while 725 goes to 5, 365 and back to 5. The result is at
    // least 0 and below 360.
    angle = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
    ++writes;
}
void Gauge::SetLevel(int level) {
    level_ = std::clamp(level, 0, 10);
    ++writes;
}
// A static member because level_ is private: the registration block for Gauge can't name it and
// calls this instead.
void Gauge::Describe(engine::RecordBuilder<Gauge>& r) {
    r.Field("level", &Gauge::level_, &Gauge::SetLevel);
    r.Field("dial", &Gauge::dial);
}
}  // namespace enginetest

HARBOUR_RECORD(enginetest::Dial) {
    r.Field("angle", &enginetest::Dial::angle, &enginetest::Dial::SetAngle);
}
HARBOUR_COMPONENT(enginetest::Gauge) {
    enginetest::Gauge::Describe(r);
}
HARBOUR_COMPONENT(enginetest::BigGauge) {
    // Brings in level with its setter, and dial, so only caption is added here.
    r.Base<enginetest::Gauge>();
    r.Field("caption", &enginetest::BigGauge::caption);
}
