// Drawing a level at a phone's screen size (1080x2340) on one core: building its draw list from
// renderer components, rasterising the list, and writing the picture as a PNG, each beside a
// peer measured in the same run.
//
//   BM_BuildLevelDrawList          BuildDrawList over a 20-boat level's renderers (ns_per_renderer)
//   BM_CopyLevelDrawList           the peer: the same items copied from a ready list into the
//                                  frame's (reusing its storage), the floor for filling a list
//   BM_RasterizeLevel              Rasterizer::Draw of the 20-boat level's list, drawn whole every
//                                  frame (the water's colour differs from one frame to the next,
//                                  so nothing of the frame before can be reused) (ms_per_frame)
//   BM_RasterizeLevelBoatsMoving   the frame of a level in play: the water, blocks and courses as
//                                  they were, every boat moved since the frame before
//   BM_RasterizeLevelStill         the same list again and again
//   BM_RasterizeLevelToRgba        drawn whole, then the picture copied out as straight RGBA, as a
//                                  front-end that uploads RGBA bytes would
//   BM_RasterizeBesideAPlainCairoProgram  the peer scene (the water over the whole screen, 40
//                                  blocks, 20 hulls, 6 courses, 3 labels) drawn whole by the
//                                  rasteriser from its draw list and by a plain Cairo program from
//                                  the same geometry, in turn in each iteration: ms_per_frame,
//                                  peer_ms and their ratio x_peer. Before timing, the two pictures
//                                  are compared; the run stops if they differ visibly
//                                  (differing_pixels counts those more than a quarter of the scale
//                                  apart in a channel); HARBOUR_RENDER_PNG=DIR writes both there
//   BM_CairoFillScreenOnce         one Cairo paint of the whole surface, the floor any frame pays
//   BM_WritePngBesideCairo         the 20-boat level's picture encoded as a PNG by PngWriter and
//                                  by Cairo's own writer, in turn: ms_per_png, peer_ms, x_peer,
//                                  and the two files' sizes
//
// Every figure is given by both clocks: wall time (*_ms, *_ns) and this thread's CPU time
// (cpu_*), peer and project alike, measured over the same iterations. Compare ratios from one
// run, pinned to a core (taskset -c N), as medians of repetitions:
//   taskset -c 3 build/render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/RendererDrawList.h"
#include "engine/RendererShapes.h"
#include "engine/RendererText.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "render/PngWriter.h"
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

// Wall and thread CPU time over a span, in nanoseconds. Both are read at the same moments.
struct Clocks {
    double wall = 0, cpu = 0;

    static Clocks Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        const double wall = std::chrono::duration<double, std::nano>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        return {wall, static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec)};
    }
    Clocks operator-(const Clocks& o) const { return {wall - o.wall, cpu - o.cpu}; }
    Clocks operator+(const Clocks& o) const { return {wall + o.wall, cpu + o.cpu}; }
    Clocks& operator+=(const Clocks& o) {
        wall += o.wall, cpu += o.cpu;
        return *this;
    }
};

// Sets `name` and cpu_`name` to the time per iteration and unit, in `scale` nanoseconds (1e6:
// milliseconds).
void Report(benchmark::State& state, const std::string& name, Clocks spent, double units,
            double scale) {
    const double per = static_cast<double>(state.iterations()) * units * scale;
    state.counters[name] = spent.wall / per;
    state.counters["cpu_" + name] = spent.cpu / per;
}

// The project's time beside its peer's over the same iterations, and their ratios.
void ReportBeside(benchmark::State& state, const std::string& name, Clocks ours, Clocks peer) {
    Report(state, name, ours, 1, 1e6);
    Report(state, "peer_ms", peer, 1, 1e6);
    state.counters["x_peer"] = ours.wall / peer.wall;
    state.counters["cpu_x_peer"] = ours.cpu / peer.cpu;
}

void BM_BuildLevelDrawList(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    engine::HeadlessRun run;
    const int renderers = MakeLevel();
    run.Step();
    engine::DrawList list;
    engine::BuildDrawList(list, kView, kScreen);  // warm: the items' storage exists
    const Clocks start = Clocks::Now();
    for (auto _ : state) {
        engine::BuildDrawList(list, kView, kScreen);
        benchmark::DoNotOptimize(list.items.data());
    }
    const Clocks spent = Clocks::Now() - start;
    if (static_cast<int>(list.items.size()) != renderers) state.SkipWithError("items missing");
    state.counters["renderers"] = renderers;
    Report(state, "ns_per_renderer", spent, renderers, 1);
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
    const Clocks start = Clocks::Now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < ready.items.size(); ++i) list.items[i] = ready.items[i];
        benchmark::DoNotOptimize(list.items.data());
    }
    Report(state, "ns_per_renderer", Clocks::Now() - start, renderers, 1);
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
    std::size_t turn = 0;
    const Clocks start = Clocks::Now();
    for (auto _ : state) benchmark::DoNotOptimize(r.Draw(frames[turn++ % 2]).Surface());
    const Clocks spent = Clocks::Now() - start;
    if (r.Stats().unknownGlyphs != 0 || r.Stats().skippedItems != 0)
        state.SkipWithError("the level did not draw whole");
    state.counters["items"] = static_cast<double>(frames[0].items.size());
    Report(state, "ms_per_frame", spent, 1, 1e6);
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

void BM_RasterizeLevelToRgba(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const auto frames = LevelFrames(Change::Everything);
    render::Rasterizer r;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kScreen.x * kScreen.y * 4));
    r.Draw(frames[1]);
    std::size_t turn = 0;
    const Clocks start = Clocks::Now();
    for (auto _ : state) {
        r.Draw(frames[turn++ % 2]).CopyRgba(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    Report(state, "ms_per_frame", Clocks::Now() - start, 1, 1e6);
}
BENCHMARK(BM_RasterizeLevelToRgba)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the plain Cairo program
// The peer scene as plain geometry, shared by the draw list and the plain program: the water
// over the whole screen, 40 blocks (rounded squares with an outline), 20 hulls (seven-sided with
// an outline), 6 course lines (see-through, six points) and 3 labels. World units, through kView.
struct PeerScene {
    struct Block {
        Vector2 center;
    };
    struct Hull {
        std::vector<Vector2> points;  // in the world
        Color fill;
    };
    struct Label {
        const char* text;
        Vector2 center;  // screen pixels, y up
        float fontSize;
        bool bold;
    };
    static constexpr Vector2 kWaterSize{20, 43.4f};  // a little more than the screen
    static constexpr Vector2 kBlockSize{1.6f, 1.6f};
    static constexpr float kBlockRadius = 0.2f, kBlockOutline = 0.08f, kHullOutline = 0.06f;
    static constexpr float kCourseWidth = 0.12f;
    static constexpr Color kBlockFill{0.45f, 0.40f, 0.36f, 1}, kBlockStroke{0.2f, 0.18f, 0.16f, 1};
    static constexpr Color kHullStroke{0.1f, 0.1f, 0.1f, 1}, kCourse{1, 1, 1, 0.6f};
    static constexpr Color kLabel{1, 1, 1, 1};

    Color water{0.10f, 0.38f, 0.62f, 1};
    std::vector<Block> blocks;
    std::vector<Hull> hulls;
    std::vector<std::vector<Vector2>> courses;
    std::vector<Label> labels;

    PeerScene() {
        for (int i = 0; i < 40; ++i)
            blocks.push_back({{-9.0f + (i % 8) * 2.5f, -18.0f + (i / 8) * 8.0f}});
        const Vector2 hull[] = {{-0.6f, -1.4f}, {0.6f, -1.4f},  {0.6f, 0.8f}, {0.3f, 1.35f},
                                {0, 1.5f},      {-0.3f, 1.35f}, {-0.6f, 0.8f}};
        for (int i = 0; i < 20; ++i) {
            const Vector2 at{-8.0f + (i % 5) * 4.0f, -14.0f + (i / 5) * 8.0f};
            Hull h{{}, {0.85f, 0.25f + 0.02f * i, 0.2f, 1}};
            for (Vector2 p : hull)  // every other hull turned a quarter
                h.points.push_back(i % 2 ? Vector2{at.x - p.y, at.y + p.x} : at + p);
            hulls.push_back(h);
            if (i < 6)
                courses.push_back({at, at + Vector2{0, 3}, at + Vector2{2, 5}, at + Vector2{2, 8},
                                   at + Vector2{6, 9}, at + Vector2{10, 9}});
        }
        labels = {{"Level 3", {540, 2223}, 64, true},
                  {"Restart", {216, 117}, 40, false},
                  {"Skip", {864, 117}, 40, false}};
    }

    engine::DrawList List() const {
        engine::DrawList list;
        list.screenSize = kScreen;
        list.view = kView;
        auto add = [&list](engine::DrawShape shape, std::int32_t layer) -> engine::DrawItem& {
            engine::DrawItem& item = list.Add({});
            item.shape = shape;
            item.layer = layer;
            return item;
        };
        engine::DrawItem& w = add(engine::DrawShape::RoundRect, -10);
        w.size = kWaterSize;
        w.fill = water;
        for (const Block& b : blocks) {
            engine::DrawItem& item = add(engine::DrawShape::RoundRect, 0);
            item.center = b.center;
            item.size = kBlockSize;
            item.radius = kBlockRadius;
            item.fill = kBlockFill;
            item.stroke = kBlockStroke;
            item.lineWidth = kBlockOutline;
        }
        for (const auto& c : courses) {
            engine::DrawItem& item = add(engine::DrawShape::Polyline, 0);
            item.points = c;
            item.stroke = kCourse;
            item.lineWidth = kCourseWidth;
        }
        for (const Hull& h : hulls) {
            engine::DrawItem& item = add(engine::DrawShape::Polygon, 1);
            item.points = h.points;
            item.fill = h.fill;
            item.stroke = kHullStroke;
            item.lineWidth = kHullOutline;
        }
        for (const Label& l : labels) {
            engine::DrawItem& item = add(engine::DrawShape::Text, 20);
            item.space = engine::DrawSpace::Screen;
            item.text = l.text;
            item.center = l.center;
            item.size = {400, 100};
            item.fontSize = l.fontSize;
            item.bold = l.bold;
            item.fill = kLabel;
        }
        return list;
    }
};

// The plain Cairo program: the peer scene drawn straight with Cairo and Pango calls, as a program
// without a draw list draws it. The water is painted over the surface; each block and hull is
// filled and its outline stroked (round joins); the courses are stroked (round joins and caps);
// the labels are laid out once, with the rasteriser's font options, and shown every frame.
class PlainCairoProgram {
  public:
    explicit PlainCairoProgram(const PeerScene& scene) : scene_(scene) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.x),
                                              static_cast<int>(kScreen.y));
        cr_ = cairo_create(surface_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        for (const PeerScene::Label& l : scene.labels) {
            PangoLayout* layout = pango_cairo_create_layout(cr_);
            PangoContext* context = pango_layout_get_context(layout);
            pango_cairo_context_set_font_options(context, options);
            pango_context_set_round_glyph_positions(context, FALSE);
            pango_layout_context_changed(layout);
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family(font, "Noto Sans");
            pango_font_description_set_weight(font,
                                              l.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_absolute_size(font, l.fontSize * PANGO_SCALE);
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
            pango_layout_set_text(layout, l.text, -1);
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            const double w = static_cast<double>(logical.width) / PANGO_SCALE;
            const double h = static_cast<double>(logical.height) / PANGO_SCALE;
            labels_.push_back({layout, l.center.x - w / 2 - double(logical.x) / PANGO_SCALE,
                               kScreen.y - l.center.y - h / 2 - double(logical.y) / PANGO_SCALE});
        }
        cairo_font_options_destroy(options);
        cairo_matrix_init(&world_, kView.axisX.x, -kView.axisX.y, kView.axisZ.x, -kView.axisZ.y,
                          kView.origin.x, kScreen.y - kView.origin.y);
    }
    ~PlainCairoProgram() {
        for (auto& l : labels_) g_object_unref(l.layout);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    PlainCairoProgram(const PlainCairoProgram&) = delete;
    PlainCairoProgram& operator=(const PlainCairoProgram&) = delete;

    void Draw(Color water) {
        cairo_t* cr = cr_;
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, water.r, water.g, water.b, water.a);
        cairo_paint(cr);
        cairo_set_matrix(cr, &world_);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double bw = PeerScene::kBlockSize.x, bh = PeerScene::kBlockSize.y;
        const double r = PeerScene::kBlockRadius;
        for (const PeerScene::Block& b : scene_.blocks) {
            const double x0 = b.center.x - bw / 2, y0 = b.center.y - bh / 2;
            const double x1 = x0 + bw, y1 = y0 + bh;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
            cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            Source(PeerScene::kBlockFill);
            cairo_fill_preserve(cr);
            Source(PeerScene::kBlockStroke);
            cairo_set_line_width(cr, PeerScene::kBlockOutline);
            cairo_stroke(cr);
        }
        Source(PeerScene::kCourse);
        cairo_set_line_width(cr, PeerScene::kCourseWidth);
        for (const auto& c : scene_.courses) {
            cairo_move_to(cr, c[0].x, c[0].y);
            for (const Vector2& p : c) cairo_line_to(cr, p.x, p.y);
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, PeerScene::kHullOutline);
        for (const PeerScene::Hull& h : scene_.hulls) {
            cairo_move_to(cr, h.points[0].x, h.points[0].y);
            for (const Vector2& p : h.points) cairo_line_to(cr, p.x, p.y);
            cairo_close_path(cr);
            Source(h.fill);
            cairo_fill_preserve(cr);
            Source(PeerScene::kHullStroke);
            cairo_stroke(cr);
        }
        cairo_identity_matrix(cr);
        Source(PeerScene::kLabel);
        for (const auto& l : labels_) {
            cairo_move_to(cr, l.x, l.y);
            pango_cairo_show_layout(cr, l.layout);
        }
        cairo_surface_flush(surface_);
    }
    cairo_surface_t* Surface() const { return surface_; }

  private:
    struct Placed {
        PangoLayout* layout;
        double x, y;
    };
    void Source(Color c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

    const PeerScene& scene_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    cairo_matrix_t world_;
    std::vector<Placed> labels_;
};

// Pixels of a picture and a surface of the same size that differ by more than `by` in a channel.
int DifferingPixels(const render::Image& ours, cairo_surface_t* theirs, int by) {
    const int w = ours.Width(), h = ours.Height();
    const std::uint8_t* a = ours.Data();
    const std::uint8_t* b = cairo_image_surface_get_data(theirs);
    const int sa = ours.Stride(), sb = cairo_image_surface_get_stride(theirs);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; x += 4) {
            const std::uint8_t* p = a + static_cast<std::size_t>(y) * sa + x;
            const std::uint8_t* q = b + static_cast<std::size_t>(y) * sb + x;
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[c] - q[c]) > by) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Each iteration draws the frame both ways, the order turning each time, so that both meet the
// same moments of the machine and the same state of the cache.
void BM_RasterizeBesideAPlainCairoProgram(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    PeerScene scene;
    std::array<engine::DrawList, 2> frames{scene.List(), scene.List()};
    frames[1].items[0].fill.b += 1.0f / 255;  // drawn whole each time
    const Color waters[2] = {frames[0].items[0].fill, frames[1].items[0].fill};
    render::Rasterizer r;
    PlainCairoProgram peer(scene);
    // The last frame drawn is never the one drawn next, so each is drawn whole.
    r.Draw(frames[1]);
    peer.Draw(waters[1]);
    if (const char* dir = std::getenv("HARBOUR_RENDER_PNG"); dir && *dir) {
        // To look at both: the rasteriser's picture and the plain program's.
        const std::filesystem::path folder = dir;
        std::filesystem::create_directories(folder);
        r.Frame().WritePng(folder / "peer-scene-rasteriser.png");
        cairo_surface_write_to_png(peer.Surface(), (folder / "peer-scene-cairo.png").c_str());
    }
    const int differing = DifferingPixels(r.Frame(), peer.Surface(), 64);
    state.counters["differing_pixels"] = differing;
    if (differing > kScreen.x * kScreen.y / 1000) {
        state.SkipWithError("the two pictures differ");
        return;
    }
    Clocks ours, theirs;
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::size_t frame = turn++ % 2;
        const Clocks t0 = Clocks::Now();
        if (frame) peer.Draw(waters[frame]);
        const Clocks t1 = Clocks::Now();
        benchmark::DoNotOptimize(r.Draw(frames[frame]).Surface());
        const Clocks t2 = Clocks::Now();
        if (!frame) peer.Draw(waters[frame]);
        const Clocks t3 = Clocks::Now();
        ours += t2 - t1;
        theirs += (t1 - t0) + (t3 - t2);
    }
    if (r.Stats().unknownGlyphs != 0 || r.Stats().skippedItems != 0)
        state.SkipWithError("the scene did not draw whole");
    ReportBeside(state, "ms_per_frame", ours, theirs);
}
BENCHMARK(BM_RasterizeBesideAPlainCairoProgram)->Unit(benchmark::kMillisecond);

void BM_CairoFillScreenOnce(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    const Clocks start = Clocks::Now();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 0.10, 0.38, 0.62, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    Report(state, "ms_per_frame", Clocks::Now() - start, 1, 1e6);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFillScreenOnce)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- PNG
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void BM_WritePngBesideCairo(benchmark::State& state) {
    engine::Logger::SetEcho(false);
    const engine::DrawList list = LevelList();
    render::Rasterizer r;
    const render::Image& picture = r.Draw(list);
    std::size_t ourSize = 0;
    std::vector<unsigned char> theirBytes;
    Clocks ours, theirs;
    for (auto _ : state) {
        const Clocks t0 = Clocks::Now();
        render::PngWriter png(picture.Width(), picture.Height(),
                              render::Rasterizer::DrawsOpaque(list));
        png.WriteRows(picture, picture.Height());
        ourSize = png.Finish().size();
        const Clocks t1 = Clocks::Now();
        theirBytes.clear();
        cairo_surface_write_to_png_stream(picture.Surface(), &AppendBytes, &theirBytes);
        const Clocks t2 = Clocks::Now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    ReportBeside(state, "ms_per_png", ours, theirs);
    state.counters["png_kB"] = static_cast<double>(ourSize) / 1024;
    state.counters["peer_png_kB"] = static_cast<double>(theirBytes.size()) / 1024;
}
BENCHMARK(BM_WritePngBesideCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
