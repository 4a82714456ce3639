// Drawing a 20-boat level: building its draw list from renderer components, and rasterising the
// list at a phone's screen size (1080x2340) on one core.
//
//   BM_BuildLevelDrawList          BuildDrawList over the level's renderers (ns_per_renderer)
//   BM_CopyLevelDrawList           the peer: the same items copied from a ready list into the
//                                  frame's (reusing its storage), the floor for filling a list
//   BM_RasterizeLevel              Rasterizer::Draw of the level's list, drawn whole every frame
//                                  (the water's colour differs from one frame to the next, so
//                                  nothing of the frame before can be reused) (ms_per_frame)
//   BM_RasterizeLevelBoatsMoving   the frame of a level in play: the water, blocks and courses as
//                                  they were, every boat moved since the frame before
//   BM_RasterizeLevelStill         the same list again and again
//   BM_RasterizeLevelBesideTheFloor  the same frames with one Cairo fill of another screen-sized
//                                  surface between them, each timed (ms_per_frame, floor_ms and
//                                  their ratio x_floor, measured at the same moments)
//   BM_RasterizeLevelToRgba        the same, then the picture copied out as straight RGBA, as a
//                                  front-end that uploads RGBA bytes would
//   BM_CairoFillScreenOnce         the peer: one Cairo paint of the whole 1080x2340 surface, the
//                                  floor any frame pays
//
// Counters are CPU time of the benchmark's thread (see PerUnit); the columns are Google
// Benchmark's own wall and CPU times.
//
// The level: a water background, 40 blocks, 20 boats (a hull with a bow, a deck, a cabin), 20
// course lines of six points, and five text runs (the HUD's level label, two buttons, a coin
// count and an emoji face).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <time.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/RendererDrawList.h"
#include "engine/RendererShapes.h"
#include "engine/RendererText.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "render/Rasterizer.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kScreen{1080, 2340};
// A harbour 20 units wide across the screen's width.
const engine::DrawView kView{{540, 1170}, {54, 0}, {0, 54}};

// Builds the level's objects in the current run; returns the number of renderers.
int MakeLevel() {
    int renderers = 0;
    auto& water = SceneObject::Create("Water").AddComponent<engine::RoundRectRenderer>();
    water.size = {20, 43.3f};
    water.fillColor = {0.10f, 0.38f, 0.62f, 1};
    water.layer = -10;
    ++renderers;
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = SceneObject::Create("Block");
        o.GetTransform().SetPosition({-9.0f + (i % 8) * 2.5f, 0, -18.0f + (i / 8) * 8.0f});
        auto& block = o.AddComponent<engine::RoundRectRenderer>();
        block.size = {1.6f, 1.6f};
        block.cornerRadius = 0.2f;
        block.fillColor = {0.45f, 0.40f, 0.36f, 1};
        block.outlineColor = {0.2f, 0.18f, 0.16f, 1};
        block.outlineWidth = 0.08f;
        ++renderers;
    }
    for (int i = 0; i < 20; ++i) {
        SceneObject& boat = SceneObject::Create("Boat");
        boat.GetTransform().SetPosition({-8.0f + (i % 5) * 4.0f, 0, -14.0f + (i / 5) * 8.0f});
        boat.GetTransform().SetEulerAngles({0, (i % 2) ? 90.0f : 0.0f, 0});
        auto& hull = boat.AddComponent<engine::PolygonRenderer>();
        hull.points = {{-0.6f, -1.4f}, {0.6f, -1.4f},  {0.6f, 0.8f}, {0.3f, 1.35f},
                       {0, 1.5f},      {-0.3f, 1.35f}, {-0.6f, 0.8f}};
        hull.fillColor = {0.85f, 0.25f + 0.02f * i, 0.2f, 1};
        hull.outlineColor = {0.1f, 0.1f, 0.1f, 1};
        hull.outlineWidth = 0.06f;
        hull.layer = 1;
        auto& deck = boat.AddComponent<engine::RoundRectRenderer>();
        deck.size = {0.8f, 1.2f};
        deck.cornerRadius = 0.15f;
        deck.offset = {0, -0.3f};
        deck.fillColor = {0.95f, 0.9f, 0.8f, 1};
        deck.layer = 1;
        deck.order = 1;
        auto& cabin = boat.AddComponent<engine::EllipseRenderer>();
        cabin.size = {0.5f, 0.5f};
        cabin.offset = {0, 0.4f};
        cabin.fillColor = {0.3f, 0.5f, 0.8f, 1};
        cabin.layer = 1;
        cabin.order = 2;
        renderers += 3;

        auto& course = SceneObject::Create("Course").AddComponent<engine::LineStripRenderer>();
        Vector3 p = boat.GetTransform().Position();
        course.points = {{p.x, p.z},         {p.x, p.z + 3},     {p.x + 2, p.z + 5},
                         {p.x + 2, p.z + 8}, {p.x + 6, p.z + 9}, {p.x + 10, p.z + 9}};
        course.worldSpace = true;
        course.width = 0.12f;
        course.color = {1, 1, 1, 0.6f};
        ++renderers;
    }
    struct Label {
        const char* text;
        Vector2 center, size;
        int fontSize;
    };
    const Label labels[] = {{"Level 3", {0.5f, 0.95f}, {0.6f, 0.05f}, 64},
                            {"Restart", {0.2f, 0.05f}, {0.3f, 0.04f}, 40},
                            {"Skip", {0.8f, 0.05f}, {0.3f, 0.04f}, 40},
                            {"1250", {0.85f, 0.95f}, {0.2f, 0.04f}, 40},
                            {"\U0001F600", {0.5f, 0.5f}, {0.1f, 0.05f}, 72}};
    for (const auto& l : labels) {
        SceneObject& o = SceneObject::Create("Label");
        auto& text = o.AddComponent<engine::Text>();
        text.SetText(l.text);
        text.fontSize = l.fontSize;
        auto& r = o.AddComponent<engine::TextRenderer>();
        r.boxCenter = l.center;
        r.boxSize = l.size;
        r.layer = 20;
        ++renderers;
    }
    return renderers;
}

// CPU time of this thread over the timed loop, per iteration and per unit of N, in nanoseconds:
// on a machine shared with other builds, time spent waiting for a core does not count.
double ThreadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

class PerUnit {
  public:
    PerUnit() : start_(ThreadNanoseconds()) {}
    double Nanoseconds(const benchmark::State& state, double n) const {
        return (ThreadNanoseconds() - start_) / (static_cast<double>(state.iterations()) * n);
    }

  private:
    double start_;
};

void BM_BuildLevelDrawList(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    engine::HeadlessRun run;
    const int renderers = MakeLevel();
    run.Step();
    engine::DrawList list;
    engine::BuildDrawList(list, kView, kScreen);  // warm: the items' storage exists
    PerUnit clock;
    for (auto _ : state) {
        engine::BuildDrawList(list, kView, kScreen);
        benchmark::DoNotOptimize(list.items.data());
    }
    if (static_cast<int>(list.items.size()) != renderers) state.SkipWithError("items missing");
    state.counters["renderers"] = renderers;
    state.counters["ns_per_renderer"] = clock.Nanoseconds(state, renderers);
}
BENCHMARK(BM_BuildLevelDrawList);

void BM_CopyLevelDrawList(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    engine::HeadlessRun run;
    const int renderers = MakeLevel();
    run.Step();
    engine::DrawList ready, list;
    engine::BuildDrawList(ready, kView, kScreen);
    list = ready;
    PerUnit clock;
    for (auto _ : state) {
        for (std::size_t i = 0; i < ready.items.size(); ++i) list.items[i] = ready.items[i];
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["ns_per_renderer"] = clock.Nanoseconds(state, renderers);
}
BENCHMARK(BM_CopyLevelDrawList);

engine::DrawList LevelList() {
    engine::HeadlessRun run;
    MakeLevel();
    run.Step();
    engine::DrawList list;
    list.clear = {0, 0, 0, 1};
    engine::BuildDrawList(list, kView, kScreen);
    return list;
}

// One Cairo paint of a whole screen-sized surface.
void FillOnce(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.10, 0.38, 0.62, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
}

// Two lists to draw in turn: alike but for what `Change` says moves from frame to frame.
enum class Change { Everything, Boats, Nothing };

std::array<engine::DrawList, 2> LevelFrames(Change change) {
    std::array<engine::DrawList, 2> frames{LevelList(), LevelList()};
    for (engine::DrawItem& item : frames[1].items) {
        if (change == Change::Everything && item.layer == -10) item.fill.b += 1.0f / 255;
        if (change == Change::Boats && item.layer == 1) {
            item.center.x += 0.5f;
            for (Vector2& p : item.points) p.x += 0.5f;
        }
    }
    return frames;
}

void RasterizeFrames(benchmark::State& state, Change change) {
    engine::Logger::SetEcho(false);
    const auto frames = LevelFrames(change);
    render::Rasterizer r;
    r.Draw(frames[1]);  // warm: the picture, the fonts and the text layouts exist
    PerUnit clock;
    std::size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.Draw(frames[turn++ % 2]).Surface());
    if (r.Stats().unknownGlyphs != 0 || r.Stats().skippedItems != 0)
        state.SkipWithError("the level did not draw whole");
    state.counters["items"] = static_cast<double>(frames[0].items.size());
    state.counters["ms_per_frame"] = clock.Nanoseconds(state, 1) / 1e6;
}

void BM_RasterizeLevel(benchmark::State& state) {
    RasterizeFrames(state, Change::Everything);
}
BENCHMARK(BM_RasterizeLevel)->Unit(benchmark::kMillisecond);

void BM_RasterizeLevelBoatsMoving(benchmark::State& state) {
    RasterizeFrames(state, Change::Boats);
}
BENCHMARK(BM_RasterizeLevelBoatsMoving)->Unit(benchmark::kMillisecond);

void BM_RasterizeLevelStill(benchmark::State& state) {
    RasterizeFrames(state, Change::Nothing);
}
BENCHMARK(BM_RasterizeLevelStill)->Unit(benchmark::kMillisecond);

// Each iteration draws the level, then (untimed by the benchmark, timed here) fills another
// screen once with Cairo: the two share the same moments of the machine, so their ratio (x_floor)
// holds while other work slows both. Each also finds its surface out of the cache, as a frame
// does after the game's own work.
void BM_RasterizeLevelBesideTheFloor(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto frames = LevelFrames(Change::Everything);
    const engine::DrawList& list = frames[0];
    render::Rasterizer r;
    r.Draw(frames[1]);  // warm: the picture, the fonts and the text layouts exist
    std::size_t turn = 0;
    cairo_surface_t* floor = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    FillOnce(floor);
    double frameNs = 0, floorNs = 0;
    for (auto _ : state) {
        double t0 = ThreadNanoseconds();
        benchmark::DoNotOptimize(r.Draw(frames[turn++ % 2]).Surface());
        double t1 = ThreadNanoseconds();
        state.PauseTiming();
        double t2 = ThreadNanoseconds();
        FillOnce(floor);
        floorNs += ThreadNanoseconds() - t2;
        state.ResumeTiming();
        frameNs += t1 - t0;
    }
    cairo_surface_destroy(floor);
    if (r.Stats().unknownGlyphs != 0 || r.Stats().skippedItems != 0)
        state.SkipWithError("the level did not draw whole");
    const double n = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["ms_per_frame"] = frameNs / n / 1e6;
    state.counters["floor_ms"] = floorNs / n / 1e6;
    state.counters["x_floor"] = frameNs / floorNs;
}
BENCHMARK(BM_RasterizeLevelBesideTheFloor)->Unit(benchmark::kMillisecond);

void BM_RasterizeLevelToRgba(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto frames = LevelFrames(Change::Everything);
    render::Rasterizer r;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kScreen.x * kScreen.y * 4));
    r.Draw(frames[1]);
    PerUnit clock;
    std::size_t turn = 0;
    for (auto _ : state) {
        r.Draw(frames[turn++ % 2]).CopyRgba(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["ms_per_frame"] = clock.Nanoseconds(state, 1) / 1e6;
}
BENCHMARK(BM_RasterizeLevelToRgba)->Unit(benchmark::kMillisecond);

void BM_CairoFillScreenOnce(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    PerUnit clock;
    for (auto _ : state) FillOnce(surface);
    state.counters["ms_per_frame"] = clock.Nanoseconds(state, 1) / 1e6;
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFillScreenOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
