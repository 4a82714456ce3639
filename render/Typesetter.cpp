/*
 * Shapes text with Pango, caches the result, and works out where its ink falls on screen.
 * Measuring, ink boxes and item boxes all go through Lay, which looks a run up by its key and
 * shapes it only on a miss. PlaceInBox then turns a layout's extents into a position in a box, and
 * Turned carries box-local rectangles to the screen. Layout space runs y down and screen space y
 * up; InkInBox is where the one is flipped into the other. A reference from Lay is good only until
 * a later call empties the cache, so read it before laying out other text.
 */
#include "render/Typesetter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace render {

namespace {

constexpr std::size_t kCacheLimit = 512;

// Pango counts 1024 units to a pixel, so 1536 units become 1.5 pixels.
float FromPango(int units) {
    return static_cast<float>(units) / PANGO_SCALE;
}

// Relies on the enumerators being numbered row by row, three to a row: value 5 gives 5 % 3 = 2
// (right) here and 5 / 3 = 1 (middle) in VerticalOf. Reordering the enum breaks both.
int HorizontalOf(engine::TextAlign a) {
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int VerticalOf(engine::TextAlign a) {
    return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

// Counts the glyphs of a layout and those of them no font could show.
void CountGlyphs(PangoLayout* layout, int& glyphs, int& unknown) {
    glyphs = unknown = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        // Pango gives a null run at the end of each line. In a do-while, continue jumps to the
        // loop condition, so the iterator still advances.
        if (!run) continue;
        const PangoGlyphString* gs = run->glyphs;
        for (int i = 0; i < gs->num_glyphs; ++i) {
            PangoGlyph g = gs->glyphs[i].glyph;
            // Empty glyphs stand for characters that draw nothing, so they count neither as shown
            // nor as unknown.
            if (g == PANGO_GLYPH_EMPTY) continue;
            ++glyphs;
            if (g & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
}

// U+FFFD REPLACEMENT CHARACTER marks in UTF-8 text.
int CountReplacements(std::string_view text) {
    int n = 0;
    for (auto at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos;
         at = text.find("\xEF\xBF\xBD", at + 3))
        ++n;
    return n;
}

}  // namespace

std::size_t Typesetter::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string_view>()(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    // Floats are hashed by their bits while keys compare them by value. Lay stores every
    // non-positive width as plain 0, so a width of -0 cannot hash apart from an equal key.
    mix(std::bit_cast<std::uint32_t>(k.fontSize));
    mix(std::bit_cast<std::uint32_t>(k.wrapWidth));
    // The factor 16 keeps the weight clear of the alignment: bold with alignment 4 mixes in 20,
    // regular with 4 mixes in 4.
    mix(static_cast<std::size_t>(k.bold) * 16 + static_cast<std::size_t>(k.align));
    return h;
}

Typesetter::Typesetter() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // With hinting off as well, advances keep their fractions, so widths grow in proportion to the
    // font size instead of jumping by whole pixels.
    pango_context_set_round_glyph_positions(context_, FALSE);
    // A fixed language, so which font a shared character (Han, punctuation) falls back to does
    // not depend on the environment the run was started in.
    pango_context_set_language(context_, pango_language_from_string("en"));
}

Typesetter::~Typesetter() {
    ClearCache();
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

// The cache owns one reference to each layout, released here. Every LaidText handed out earlier
// dangles afterwards.
void Typesetter::ClearCache() {
    for (auto& [key, laid] : cache_) g_object_unref(laid.layout);
    cache_.clear();
}

const LaidText& Typesetter::Lay(std::string_view text, float fontSize, bool bold,
                                engine::Vector2 box, engine::TextAlign align) {
    probe_.text.assign(text.data(), text.size());
    probe_.fontSize = fontSize;
    // All non-positive widths share the key 0. The box's height is left out of the key because it
    // affects only placement, not shaping.
    probe_.wrapWidth = box.x > 0 ? box.x : 0;
    probe_.bold = bold;
    probe_.align = align;
    if (auto it = cache_.find(probe_); it != cache_.end()) return it->second;
    // Checked after the lookup, so a hit never empties the cache; only a new run arriving when 512
    // are held does.
    if (cache_.size() >= kCacheLimit) ClearCache();

    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, kFamily);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // The finite test comes first because clamp would let NaN through. Infinity also ends up as 1
    // pixel, not as the maximum.
    float size = std::isfinite(fontSize) ? std::clamp(fontSize, 1.0f, kMaxFontSize) : 1.0f;
    // An absolute size is in device units, not points, so no screen resolution enters into it.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (probe_.wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(probe_.wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    static const PangoAlignment kAlign[3] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER,
                                             PANGO_ALIGN_RIGHT};
    pango_layout_set_alignment(layout, kAlign[HorizontalOf(align)]);
    // Bytes that are no UTF-8 show as replacement marks and count as unknown glyphs: no font can
    // show what they meant.
    int invalid = 0;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        // Marks already in the source are subtracted, so only those standing for bad bytes count:
        // 3 marks after the repair and 1 before give 2.
        invalid = CountReplacements(valid) - CountReplacements(probe_.text);
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }

    LaidText laid;
    laid.layout = layout;
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    laid.inkX = FromPango(ink.x), laid.inkY = FromPango(ink.y);
    laid.inkWidth = FromPango(ink.width), laid.inkHeight = FromPango(ink.height);
    laid.logicalX = FromPango(logical.x), laid.logicalY = FromPango(logical.y);
    laid.logicalWidth = FromPango(logical.width), laid.logicalHeight = FromPango(logical.height);
    laid.baseline = FromPango(pango_layout_get_baseline(layout));
    CountGlyphs(layout, laid.glyphs, laid.unknownGlyphs);
    laid.unknownGlyphs += invalid;
    // The key is copied, since probe_ is overwritten by the next call. The layout's reference
    // passes to the cache here, and map entries keep their address when the table grows.
    return cache_.emplace(probe_, laid).first->second;
}

engine::TextMetrics Typesetter::Measure(std::string_view text, float fontSize, bool bold) {
    // Sizes out of range must be refused before Lay, which would clamp them: a size of 0 would
    // otherwise measure as 1-pixel text.
    if (!(std::isfinite(fontSize) && fontSize > 0 && fontSize <= kMaxFontSize)) return {};
    const LaidText& laid = Lay(text, fontSize, bold, {0, 0}, engine::TextAlign::UpperLeft);
    engine::TextMetrics m;
    m.width = laid.logicalWidth;
    m.height = laid.logicalHeight;
    m.ascent = laid.baseline;
    m.unknownGlyphs = laid.unknownGlyphs;
    return m;
}

engine::Vector2 PlaceInBox(const LaidText& laid, engine::Vector2 box, engine::TextAlign align) {
    engine::Vector2 at;
    if (box.x <= 0) {
        // Unwrapped: the run's logical extent is placed against the box's side or middle.
        float w = std::max(box.x, 0.0f);
        float free = w - laid.logicalWidth;
        int h = HorizontalOf(align);
        // With no box width, a centred run 40 wide has free = -40 and starts at -20. Subtracting
        // logicalX cancels the layout's own offset.
        at.x = (h == 0 ? 0 : h == 1 ? free / 2 : free) - laid.logicalX;
    }
    // Wrapped lines are aligned inside the box's width by the layout itself.
    float freeY = std::max(box.y, 0.0f) - laid.logicalHeight;
    int v = VerticalOf(align);
    // Free height may be negative: text 30 high in a box of 20, set to the middle, starts at -5
    // and spills 5 past both edges.
    at.y = (v == 0 ? 0 : v == 1 ? freeY / 2 : freeY) - laid.logicalY;
    return at;
}

PixelRect Typesetter::InkInBox(std::string_view text, float fontSize, bool bold,
                               engine::Vector2 box, engine::TextAlign align) {
    const LaidText& laid = Lay(text, fontSize, bold, box, align);
    if (laid.inkWidth <= 0 || laid.inkHeight <= 0) return {};
    engine::Vector2 at = PlaceInBox(laid, box, align);
    float h = std::max(box.y, 0.0f);
    float left = at.x + laid.inkX, top = at.y + laid.inkY;
    // Flips y about the box's height: in a box 50 high, ink from 10 to 30 below the top becomes 20
    // to 40 above the bottom.
    return {{left, h - (top + laid.inkHeight)}, {left + laid.inkWidth, h - top}};
}

ScreenText ToScreen(const engine::DrawItem& item, const engine::DrawView& view) {
    ScreenText s{item.center, item.size, item.fontSize, item.rotation};
    if (item.space == engine::DrawSpace::World) {
        float scale = view.PixelsPerUnit();
        s.center = view.Map(item.center);
        s.box = item.size * scale;
        s.fontSize = item.fontSize * scale;
        // The direction of the view's x axis is the view's own turn, which adds to the item's.
        s.rotation += std::atan2(view.axisX.y, view.axisX.x) * engine::kRad2Deg;
    }
    return s;
}

namespace {

// Axis-aligned bounds of a box-local rectangle (y up, origin at the box's lower left) turned
// by `degrees` about the box's centre and placed at `center`.
PixelRect Turned(const PixelRect& local, engine::Vector2 box, engine::Vector2 center,
                 float degrees) {
    float c = std::cos(degrees * engine::kDeg2Rad), s = std::sin(degrees * engine::kDeg2Rad);
    engine::Vector2 corners[4] = {
        local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    // Starts inside out, so the first corner sets both ends. All four corners are needed, as any
    // can be outermost after a turn: a 100 x 20 box turned by 90 degrees is bounded by 20 x 100.
    PixelRect out{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (auto p : corners) {
        float x = p.x - box.x / 2, y = p.y - box.y / 2;
        engine::Vector2 q{center.x + x * c - y * s, center.y + x * s + y * c};
        out.min = {std::min(out.min.x, q.x), std::min(out.min.y, q.y)};
        out.max = {std::max(out.max.x, q.x), std::max(out.max.y, q.y)};
    }
    return out;
}

}  // namespace

Typesetter& ThreadTypesetter() {
    // Built on the thread's first call and destroyed when that thread ends, so references into it
    // must not outlive the thread.
    thread_local Typesetter typesetter;
    return typesetter;
}

engine::TextMetrics MeasureText(std::string_view text, float fontSize, bool bold) {
    return ThreadTypesetter().Measure(text, fontSize, bold);
}

TextBoxes MeasureTextItem(const engine::DrawItem& item, const engine::DrawView& view) {
    ScreenText s = ToScreen(item, view);
    Typesetter& t = ThreadTypesetter();
    TextBoxes out;
    PixelRect local{{0, 0}, {std::max(s.box.x, 0.0f), std::max(s.box.y, 0.0f)}};
    out.box = Turned(local, s.box, s.center, s.rotation);
    PixelRect ink = t.InkInBox(item.text, s.fontSize, item.bold, s.box, item.align);
    if (!ink.Empty()) out.ink = Turned(ink, s.box, s.center, s.rotation);
    // Same key as the call inside InkInBox just above, so this is answered from the cache without
    // shaping again.
    out.unknownGlyphs = t.Lay(item.text, s.fontSize, item.bold, s.box, item.align).unknownGlyphs;
    return out;
}

}  // namespace render
