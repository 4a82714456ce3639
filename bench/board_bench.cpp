// The cost of one frame of a harbour level while every boat sails.
//
//   BM_BoardFrameAllSailing  a level built from the game's own boat prefab: 20 boats (hull
//                            volume, exit sensor, buoyancy, audio source), 40 obstacles, 6 exit
//                            courses of 3 waypoints with their markers, the harbour area and a
//                            finish volume, and the board stepping every boat. Every boat sails
//                            straight along its own lane, clear of everything, for the whole run;
//                            every 1,200 frames (outside the timing) the boats go back to the
//                            start of their lanes.
//
// Counters (nanoseconds): ns_per_frame is the whole frame (Engine::Step: input, physics, every
// hook, tweens, audio mix, present), with the engine's profile off as in the game; <phase>_ns is
// the engine's own profile of each phase, averaged over one lap of frames profiled before the
// timing. Goal: under 10 us per frame. No peer: this is the
// game's own frame, measured against its budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Buoyancy.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/CollisionBlock.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PathMove.h"

namespace {

constexpr int kBoats = 20;
constexpr int kBlocks = 40;
constexpr int kCourses = 6;
constexpr int kFramesPerLap = 1200;  // 20 s at 60 frames a second, 20 units at 1 unit a second

engine::SceneObject& Box(const std::string& name, const std::string& tag, engine::Vector3 at,
                         engine::Vector3 size) {
    auto& o = engine::SceneObject::Create(name);
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
}

struct Level {
    LevelManager* board = nullptr;
    std::vector<BoatMovement*> boats;
    std::vector<engine::Vector3> starts;

    void Build() {
        auto& camera = engine::SceneObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.GetTransform().SetPosition({0, 50, 0});
        camera.GetTransform().SetEulerAngles({90, 270, 0});
        camera.AddComponent<engine::Camera>().orthographicSize = 60;

        Box("Harbour", "ParkArena", {0, 0, 0}, {120, 2, 120}).SetLayer(2);
        Box("Finish", "Complete", {0, 0, 70}, {20, 2, 4});

        // Lanes 4 units apart along +Z; obstacles between them, clear of every hull.
        for (int i = 0; i < kBlocks; ++i) {
            const float x = -40.0f + 4.0f * static_cast<float>(i / 2) + 2.0f;
            const float z = i % 2 ? 12.0f : -12.0f;
            Box("Rock " + std::to_string(i), "Block", {x, 0, z}, {1, 2, 1})
                .AddComponent<CollisionBlock>();
        }
        // Courses beyond the lanes' ends, with their waypoints outside the harbour.
        for (int c = 0; c < kCourses; ++c) {
            const float x = -40.0f + 16.0f * static_cast<float>(c);
            auto& marker = Box("Course " + std::to_string(c), "Point", {x, 0, 40}, {2, 2, 1});
            auto& path = marker.AddComponent<PathMove>();
            for (int w = 0; w < 3; ++w) {
                auto& point = engine::SceneObject::Create("Waypoint");
                point.GetTransform().SetPosition({x + 3.0f * w, 0, 65.0f + 2.0f * w});
                path.waypoints.emplace_back(point);
            }
        }

        auto& boardObject = engine::SceneObject::Create("Board");
        board = &boardObject.AddComponent<LevelManager>();
        board->layerMask = engine::LayerBit(8);
        auto boat = engine::Assets::Load<engine::Prefab>("Prefabs/Boats/Boat");
        if (!boat) throw std::runtime_error("no Prefabs/Boats/Boat");
        for (int i = 0; i < kBoats; ++i) {
            const engine::Vector3 at{-40.0f + 4.0f * static_cast<float>(i), 0, -30.0f};
            auto& o = boat->Instantiate(at, engine::Quaternion::Identity());
            auto* movement = o.GetComponent<BoatMovement>();
            movement->movementSpeed = 1.0f;
            boats.push_back(movement);
            starts.push_back(at);
            board->boatMovements.emplace_back(movement);
        }
    }

    void SetSailing() {
        for (std::size_t i = 0; i < boats.size(); ++i) {
            boats[i]->GetTransform().SetPosition(starts[i]);
            boats[i]->directionMove = {0, 0, 1};
            boats[i]->isMove = true;
            if (auto* bob = boats[i]->buoyancy.Get()) bob->SetEnabled(false);  // as a swipe does
        }
    }
};

void BM_BoardFrameAllSailing(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);
    Level level;
    level.Build();
    run.Step(2);
    level.SetSailing();
    run.Step();

    // One lap with the profile on, for the phases; then the timed frames without it.
    double phases[engine::FrameProfile::kPhases] = {};
    engine::Engine::SetFrameProfiling(true);
    constexpr int kProfiled = kFramesPerLap - 1;  // the frames of a lap after the first
    for (int i = 0; i < kProfiled; ++i) {
        engine::Engine::Step();
        const auto& profile = engine::Engine::LastFrameProfile();
        for (int p = 0; p < engine::FrameProfile::kPhases; ++p) phases[p] += profile.seconds[p];
    }
    engine::Engine::SetFrameProfiling(false);
    level.SetSailing();
    run.Step();

    int frame = 0;
    double timed = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLap == 0) {
            state.PauseTiming();
            level.SetSailing();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        engine::Engine::Step();
        timed += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    for (auto* boat : level.boats)
        if (!boat->isMove) state.SkipWithError("a boat stopped sailing: the lanes are not clear");
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_frame"] = timed / frames;
    const char* names[] = {"load",     "start", "input",   "physics", "update",
                           "routines", "late",  "present", "end"};
    for (int i = 0; i < engine::FrameProfile::kPhases; ++i)
        state.counters[std::string(names[i]) + "_ns"] = phases[i] * 1e9 / kProfiled;
    state.counters["volumes"] = engine::Physics::LastStep().volumes;
}
BENCHMARK(BM_BoardFrameAllSailing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
