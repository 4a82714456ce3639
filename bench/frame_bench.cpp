// The cost of one engine frame as scenes grow.
//
//   BM_FrameWithUpdatingComponents/N  a frame of a scene with N components whose every-frame hook
//                                     does trivial work (one object each)
//   BM_FrameWithPendingDelays/N       a frame with N routines waiting on WaitForSeconds that has
//                                     not expired (the game's delayed actions)
//   BM_FrameWithResumingRoutines/N    a frame in which N routines (on 100 components) each resume
//                                     once and wait for the next frame
//   BM_BareVirtualUpdates/N           the peer of the first: the same N components' OnUpdate called
//                                     straight from a vector, the floor for one virtual hook each
//   BM_BareCoroutineResumes/N         the peer of the third: N coroutines of the same body resumed
//                                     straight from a vector, the floor for one resume each
//
// Counters (nanoseconds): ns_per_component (ns_per_delay, ns_per_routine) is the whole frame's time
// divided by N; update_phase_ns_per_component and routine_phase_ns_per_routine are the engine's
// own profile of phases 5 and 6 divided by N.
//
// The linear fits (BigO) use N from 1,000 up; the 10-component point, where the frame's fixed cost
// dominates, is reported on its own ("/small") so that it does not bend the fit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace {

class Counter : public engine::Component {
  public:
    std::uint64_t count = 0;
    void OnUpdate() override { ++count; }
};

class Idle : public engine::Component {};

engine::Routine LongDelay() {
    co_await engine::WaitForSeconds{1.0e9f};
}

// Wall time of the timed loop per iteration and per unit of N, in nanoseconds.
class PerUnit {
  public:
    PerUnit() : start_(std::chrono::steady_clock::now()) {}
    double Nanoseconds(const benchmark::State& state, double n) const {
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_)
                .count();
        return ns / (static_cast<double>(state.iterations()) * n);
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto n = static_cast<int>(state.range(0));
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);  // as on a device: the mix goes out, nothing piles up
    std::vector<Counter*> counters;
    counters.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        counters.push_back(&engine::SceneObject::Create("c").AddComponent<Counter>());
    run.Step();  // every component starts
    engine::Engine::SetFrameProfiling(true);
    double updateSeconds = 0;
    PerUnit clock;
    for (auto _ : state) {
        engine::Engine::Step();
        updateSeconds += engine::Engine::LastFrameProfile()
                             .seconds[static_cast<int>(engine::Engine::Phase::Update)];
    }
    if (counters.front()->count != static_cast<std::uint64_t>(state.iterations()) + 1)
        state.SkipWithError("a component missed a frame");
    state.SetComplexityN(n);
    state.counters["ns_per_component"] = clock.Nanoseconds(state, n);
    state.counters["update_phase_ns_per_component"] =
        updateSeconds * 1e9 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_FrameWithUpdatingComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FrameWithUpdatingComponents)->Name("BM_FrameWithUpdatingComponents/small")->Arg(10);

void BM_FrameWithPendingDelays(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto n = static_cast<int>(state.range(0));
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);  // as on a device: the mix goes out, nothing piles up
    // A hundred components, each with its share of the pending delays.
    std::vector<engine::RoutineHandle> delays;
    std::vector<Idle*> owners;
    for (int i = 0; i < 100; ++i)
        owners.push_back(&engine::SceneObject::Create("d").AddComponent<Idle>());
    for (int i = 0; i < n; ++i)
        delays.push_back(owners[static_cast<std::size_t>(i % 100)]->StartRoutine(LongDelay()));
    run.Step();
    PerUnit clock;
    for (auto _ : state) engine::Engine::Step();
    if (!delays.back().IsRunning()) state.SkipWithError("a delay ended early");
    state.SetComplexityN(n);
    state.counters["ns_per_delay"] = clock.Nanoseconds(state, n);
}
BENCHMARK(BM_FrameWithPendingDelays)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_BareVirtualUpdates(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto n = static_cast<int>(state.range(0));
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);  // as on a device: the mix goes out, nothing piles up
    std::vector<engine::Component*> components;
    for (int i = 0; i < n; ++i)
        components.push_back(&engine::SceneObject::Create("c").AddComponent<Counter>());
    PerUnit clock;
    for (auto _ : state) {
        for (auto* c : components) c->OnUpdate();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
    state.counters["ns_per_component"] = clock.Nanoseconds(state, n);
}
BENCHMARK(BM_BareVirtualUpdates)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_BareVirtualUpdates)->Name("BM_BareVirtualUpdates/small")->Arg(10);

// ---------------------------------------------------------------- resuming routines

std::uint64_t gResumes = 0;

engine::Routine EveryFrame() {
    for (;;) {
        ++gResumes;
        co_await engine::NextFrame{};
    }
}

void BM_FrameWithResumingRoutines(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto n = static_cast<int>(state.range(0));
    engine::HeadlessRun run;
    run.Platform().SetKeepAudio(false);
    std::vector<Idle*> owners;
    for (int i = 0; i < 100; ++i)
        owners.push_back(&engine::SceneObject::Create("r").AddComponent<Idle>());
    for (int i = 0; i < n; ++i)
        owners[static_cast<std::size_t>(i % 100)]->StartRoutine(EveryFrame());
    run.Step();
    engine::Engine::SetFrameProfiling(true);
    gResumes = 0;
    double routineSeconds = 0;
    PerUnit clock;
    for (auto _ : state) {
        engine::Engine::Step();
        routineSeconds += engine::Engine::LastFrameProfile()
                              .seconds[static_cast<int>(engine::Engine::Phase::Routines)];
    }
    if (gResumes != static_cast<std::uint64_t>(state.iterations()) * static_cast<std::uint64_t>(n))
        state.SkipWithError("a routine missed a frame");
    state.SetComplexityN(n);
    state.counters["ns_per_routine"] = clock.Nanoseconds(state, n);
    state.counters["routine_phase_ns_per_routine"] =
        routineSeconds * 1e9 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_FrameWithResumingRoutines)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity(benchmark::oN);

// The peer: a minimal coroutine type resumed by hand, with no scheduler at all.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return Bare{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareEveryFrame() {
    for (;;) {
        ++gResumes;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResumes(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (std::size_t i = 0; i < n; ++i) handles.push_back(BareEveryFrame().handle);
    gResumes = 0;
    PerUnit clock;
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    if (gResumes != static_cast<std::uint64_t>(state.iterations()) * n)
        state.SkipWithError("a coroutine was not resumed");
    for (auto h : handles) h.destroy();
    state.SetComplexityN(static_cast<std::int64_t>(n));
    state.counters["ns_per_routine"] = clock.Nanoseconds(state, static_cast<double>(n));
}
BENCHMARK(BM_BareCoroutineResumes)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
