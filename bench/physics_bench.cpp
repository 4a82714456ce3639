// The trigger physics alone, against Box2D 2.4.1 doing the same overlaps with sensors.
//
//   BM_Harbour/N  N moving boxes among N static ones: each step moves the movers (bouncing off
//                 the area's edges) and runs Physics::Step
//   BM_Box2D/N    the same boxes as Box2D sensors (static bodies, and dynamic bodies with a
//                 velocity and no gravity): each step is the same bounce check and b2World::Step
//
// Both worlds play one scenario: unit boxes, axis-aligned, on a lattice of 1/256 of a unit, with
// velocities in quarters of a unit per second stepped at 1/64 s, so every position is exact in
// floats and both libraries see the very same boxes at every step (Box2D's polygons get a skin
// radius of 0 so touching means the same in both). Static boxes lie on a jittered grid and never
// touch each other, since Box2D does not pair two static bodies. Box2D reports a step's contacts
// for the positions it started the step with; the loops are arranged so that both report the
// same changes in the same iteration.
//
// Before timing, main() steps the two worlds side by side and compares the begin and end counts of
// every step; the benchmarks then report them per step (begins_per_step, ends_per_step), with a
// fixed number of steps so the two rows can be compared directly. Each row runs five times unless
// --benchmark_repetitions says otherwise (pin the process to one core with taskset -c). At the end
// a summary gives, from each row's median CPU time, the ratio of Box2D's time to ours at 1,000,
// 10,000 and 100,000 boxes and how each grows between the sizes (the exponent of N).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics.h"

namespace {

constexpr float kStep = 1.0f / 64.0f;
constexpr float kPitch = 2.0f;  // static grid spacing; boxes are 1 x 1

struct Scenario {
    int n = 0;
    float side = 0;  // the area is [0, side] x [0, side]
    std::vector<b2Vec2> statics, movers, velocities;
};

float OnLattice(float v) {
    return std::round(v * 256.0f) / 256.0f;
}

Scenario MakeScenario(int n) {
    Scenario s;
    s.n = n;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    s.side = static_cast<float>(columns) * kPitch;
    std::mt19937 rng(20261223u + static_cast<unsigned>(n));
    std::uniform_real_distribution<float> jitter(-0.25f, 0.25f), where(0.0f, s.side);
    std::uniform_int_distribution<int> quarter(-16, 16);
    for (int i = 0; i < n; ++i) {
        float x = (static_cast<float>(i % columns) + 0.5f) * kPitch + jitter(rng);
        float y = (static_cast<float>(i / columns) + 0.5f) * kPitch + jitter(rng);
        s.statics.push_back({OnLattice(x), OnLattice(y)});
    }
    for (int i = 0; i < n; ++i) {
        s.movers.push_back({OnLattice(where(rng)), OnLattice(where(rng))});
        int vx = 0, vy = 0;
        while (vx == 0 && vy == 0) {
            vx = quarter(rng);
            vy = quarter(rng);
        }
        s.velocities.push_back({static_cast<float>(vx) / 4, static_cast<float>(vy) / 4});
    }
    return s;
}

// Turns a velocity round at the area's edges. Both worlds call it with the same positions.
bool Bounce(const Scenario& s, b2Vec2 p, b2Vec2& v) {
    bool turned = false;
    if ((p.x < 0 && v.x < 0) || (p.x > s.side && v.x > 0)) {
        v.x = -v.x;
        turned = true;
    }
    if ((p.y < 0 && v.y < 0) || (p.y > s.side && v.y > 0)) {
        v.y = -v.y;
        turned = true;
    }
    return turned;
}

struct Counts {
    long long begins = 0, ends = 0;
};

// ---------------------------------------------------------------- ours

class HarbourWorld {
  public:
    explicit HarbourWorld(const Scenario& s) : s_(s), velocities_(s.velocities) {
        engine::Logger::SetEcho(false);
        run_ = std::make_unique<engine::HeadlessRun>();
        run_->Platform().SetKeepAudio(false);
        for (auto p : s.statics) Add("static", p);
        for (auto p : s.movers) movers_.push_back(&Add("mover", p).GetTransform());
        positions_ = s.movers;
        run_->Step();  // a frame: the components start, and the physics finds the first contacts
    }
    // Moves every mover one step and runs the physics.
    Counts Step() {
        for (std::size_t i = 0; i < movers_.size(); ++i) {
            b2Vec2& p = positions_[i];
            b2Vec2& v = velocities_[i];
            Bounce(s_, p, v);
            p.x += kStep * v.x;
            p.y += kStep * v.y;
            movers_[i]->SetLocalPosition({p.x, 0, p.y});
        }
        engine::Physics::Step();
        const auto& st = engine::Physics::LastStep();
        return {st.begins, st.ends};
    }

  private:
    static engine::SceneObject& Add(const char* name, b2Vec2 p) {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.GetTransform().SetLocalPosition({p.x, 0, p.y});
        o.AddComponent<engine::BoxCollider>();  // 1 x 1 x 1
        return o;
    }
    const Scenario& s_;
    std::unique_ptr<engine::HeadlessRun> run_;
    std::vector<engine::Transform*> movers_;
    std::vector<b2Vec2> positions_, velocities_;
};

// ---------------------------------------------------------------- Box2D

class Box2DWorld : public b2ContactListener {
  public:
    explicit Box2DWorld(const Scenario& s) : s_(s), world_(b2Vec2(0, 0)) {
        world_.SetContactListener(this);
        world_.SetContinuousPhysics(false);  // we sweep nothing either
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        box.m_radius = 0;  // touching boxes overlap, as in ours
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = true;
        fixture.density = 1;
        for (auto p : s.statics) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = p;
            world_.CreateBody(&def)->CreateFixture(&fixture);
        }
        for (std::size_t i = 0; i < s.movers.size(); ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = s.movers[i];
            def.linearVelocity = s.velocities[i];
            def.fixedRotation = true;
            def.allowSleep = false;
            b2Body* body = world_.CreateBody(&def);
            body->CreateFixture(&fixture);
            movers_.push_back(body);
        }
        velocities_ = s.velocities;
        // The first contacts; the step also makes the first move (Box2D reports a step's
        // contacts for where things were when it began).
        TurnAtEdges();
        world_.Step(kStep, 8, 3);
    }
    Counts Step() {
        step_ = {};
        TurnAtEdges();
        world_.Step(kStep, 8, 3);
        return step_;
    }

    void BeginContact(b2Contact*) override { ++step_.begins; }
    void EndContact(b2Contact*) override { ++step_.ends; }

  private:
    void TurnAtEdges() {
        for (std::size_t i = 0; i < movers_.size(); ++i)
            if (Bounce(s_, movers_[i]->GetPosition(), velocities_[i]))
                movers_[i]->SetLinearVelocity(velocities_[i]);
    }
    const Scenario& s_;
    b2World world_;
    std::vector<b2Body*> movers_;
    std::vector<b2Vec2> velocities_;
    Counts step_;
};

// ---------------------------------------------------------------- benchmarks

template <class World>
void RunSteps(benchmark::State& state) {
    const Scenario s = MakeScenario(static_cast<int>(state.range(0)));
    World world(s);
    Counts total;
    for (auto _ : state) {
        Counts c = world.Step();
        total.begins += c.begins;
        total.ends += c.ends;
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["begins_per_step"] = static_cast<double>(total.begins) / steps;
    state.counters["ends_per_step"] = static_cast<double>(total.ends) / steps;
    state.counters["ns_per_moving_box"] =
        benchmark::Counter(static_cast<double>(s.n), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The sizes measured, with a fixed number of steps each so that both rows count the same steps'
// contacts, and the steps compared side by side before timing.
struct Size {
    int n;
    int steps;
    int compared;
};
constexpr Size kSizes[] = {{1000, 600, 300}, {10000, 200, 300}, {100000, 30, 60}};
constexpr int kDefaultRepetitions = 5;

// Steps both worlds side by side and compares every step's counts. Answers the steps that differ.
int CompareSideBySide(int n, int steps, Counts& ours) {
    const Scenario s = MakeScenario(n);
    HarbourWorld harbour(s);
    Box2DWorld box2d(s);
    int differing = 0;
    for (int i = 0; i < steps; ++i) {
        Counts a = harbour.Step(), b = box2d.Step();
        ours.begins += a.begins;
        ours.ends += a.ends;
        if (a.begins != b.begins || a.ends != b.ends) {
            if (differing < 5)
                std::fprintf(stderr, "  step %d: ours %lld begins %lld ends, Box2D %lld / %lld\n",
                             i, a.begins, a.ends, b.begins, b.ends);
            ++differing;
        }
    }
    return differing;
}

// Keeps each row's time per step for the summary: the median of its repetitions (the row itself
// when it ran once), in CPU time, which a busy machine's other processes do not add to (both
// worlds run on the benchmark's one thread).
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    // By library ("BM_Harbour", "BM_Box2D") and number of boxes, in ns.
    std::map<std::pair<std::string, int>, double> nsPerStep;
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            const int n = std::stoi(r.run_name.args);
            nsPerStep[{r.run_name.function_name, n}] = r.GetAdjustedCPUTime() * 1000.0;  // from us
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Growth as an exponent of N: log(time ratio) / log(size ratio).
double Exponent(double t1, double t2, int n1, int n2) {
    return std::log(t2 / t1) / std::log(static_cast<double>(n2) / n1);
}

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions unless the command line asks for another number.
    // --no_comparison leaves out the side-by-side check (for profiling one row alone).
    bool compare = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--no_comparison")
            compare = false;
        else
            args.push_back(argv[i]);
    }
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions);
    bool askedFor = false;
    for (std::size_t i = 1; i < args.size(); ++i)
        askedFor = askedFor || std::string(args[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!askedFor) args.insert(args.begin() + 1, repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark("BM_Harbour", RunSteps<HarbourWorld>)
            ->Arg(size.n)
            ->Iterations(size.steps)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Box2D", RunSteps<Box2DWorld>)
            ->Arg(size.n)
            ->Iterations(size.steps)
            ->Unit(benchmark::kMicrosecond);
    }

    bool agreed = true;
    for (const Size& size : kSizes) {
        if (!compare) break;
        Counts ours;
        int differing = CompareSideBySide(size.n, size.compared, ours);
        std::printf(
            "side by side, %d moving among %d static, %d steps: %.2f begins and %.2f ends a step; "
            "%s\n",
            size.n, size.n, size.compared, static_cast<double>(ours.begins) / size.compared,
            static_cast<double>(ours.ends) / size.compared,
            differing ? "COUNTS DIFFER" : "Box2D's counts agree on every step");
        if (differing) agreed = false;
    }
    std::fflush(stdout);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto get = [&](const char* library, int n) {
        auto it = reporter.nsPerStep.find({library, n});
        return it == reporter.nsPerStep.end() ? 0.0 : it->second;
    };
    std::printf("summary (median of each row's repetitions, CPU time):\n");
    for (const Size& size : kSizes) {
        const double h = get("BM_Harbour", size.n), b = get("BM_Box2D", size.n);
        if (h > 0 && b > 0)
            std::printf("%7d boxes: ours %9.1f us a step, Box2D %9.1f us: Box2D / ours = %.2f\n",
                        size.n, h / 1000, b / 1000, b / h);
    }
    for (std::size_t i = 0; i + 1 < std::size(kSizes); ++i)
        for (std::size_t j = i + 1; j < std::size(kSizes); ++j) {
            const int n1 = kSizes[i].n, n2 = kSizes[j].n;
            const double h1 = get("BM_Harbour", n1), h2 = get("BM_Harbour", n2);
            const double b1 = get("BM_Box2D", n1), b2 = get("BM_Box2D", n2);
            if (h1 > 0 && h2 > 0 && b1 > 0 && b2 > 0)
                std::printf("growth from %d to %d: ours N^%.2f, Box2D N^%.2f\n", n1, n2,
                            Exponent(h1, h2, n1, n2), Exponent(b1, b2, n1, n2));
        }
    benchmark::Shutdown();
    return agreed ? 0 : 2;
}
