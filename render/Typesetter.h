#pragma once
// Typesetter: lays out runs of text with Pango (HarfBuzz shaping, fontconfig fallback over the
// Noto fonts) for measuring and for the rasteriser. One typesetter owns a font map and a Pango
// context with fixed font options (grey anti-aliasing, no hinting, unhinted metrics), so a text
// measures the same whether it is measured or drawn, at any rotation or scale.
//
// Layouts are cached by (text, size, weight, wrap width, alignment): a frame that shows the same
// labels as the last one shapes nothing. The cache is bounded; when it is full it starts over.
//
// A glyph no font can show is counted as unknown (Pango marks it with its unknown-glyph flag and
// draws a hex box); nothing else is: a space or a line break is no unknown glyph.
//
// Not thread-safe: use one typesetter per thread (ThreadTypesetter keeps one per thread).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/DrawList.h"
#include "engine/TextMetrics.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace render {

// An axis-aligned rectangle in pixels, y up (min is the lower left corner).
struct PixelRect {
    engine::Vector2 min;
    engine::Vector2 max;
    bool Empty() const { return !(max.x > min.x && max.y > min.y); }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    // Whether `inner` lies within this rectangle, allowing `slack` pixels on every side.
    bool Contains(const PixelRect& inner, float slack = 0) const {
        return inner.min.x >= min.x - slack && inner.min.y >= min.y - slack &&
               inner.max.x <= max.x + slack && inner.max.y <= max.y + slack;
    }
};

// One laid-out run, as the cache keeps it. Extents in pixels, y down from the layout's top left.
struct LaidText {
    PangoLayout* layout = nullptr;
    float inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
    float logicalX = 0, logicalY = 0, logicalWidth = 0, logicalHeight = 0;
    float baseline = 0;  // of the first line, below the layout's top
    int glyphs = 0;      // glyphs shown (unknown ones included)
    int unknownGlyphs = 0;
};

// Where a laid-out run's top left corner sits in a box of `box` pixels, box-local, y down from
// the box's top left corner: the alignment's side of the box, or its middle.
engine::Vector2 PlaceInBox(const LaidText& laid, engine::Vector2 box, engine::TextAlign align);

// A text item of a draw list in screen pixels: its box's centre (y up), the box's size, the font
// size and the rotation (degrees, counter-clockwise). World items are taken through the view.
struct ScreenText {
    engine::Vector2 center;
    engine::Vector2 box;
    float fontSize = 0;
    float rotation = 0;
};
ScreenText ToScreen(const engine::DrawItem& item, const engine::DrawView& view);

class Typesetter {
  public:
    // The family asked for first; fontconfig falls back per character to any installed font.
    static constexpr const char* kFamily = "Noto Sans";
    // Font sizes are pixels from above 0 up to this; the rasteriser skips larger text, and
    // measuring answers zeros for it as for a size of 0.
    static constexpr float kMaxFontSize = 8192;

    Typesetter();
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Lays out `text` at `fontSize` pixels. With boxWidth > 0 lines wrap at that width (between
    // words, inside a word only when one word is wider) and align inside it; with boxWidth <= 0
    // the text runs on one line per paragraph, placed by `align` about the box. The result lives
    // until the next call that fills the cache.
    const LaidText& Lay(std::string_view text, float fontSize, bool bold, engine::Vector2 box,
                        engine::TextAlign align);

    // Metrics of one run, as the platform's MeasureText answers them.
    engine::TextMetrics Measure(std::string_view text, float fontSize, bool bold);

    // The ink of `text` laid in a box of `box` pixels, in box-local pixels with the origin at the
    // box's lower left corner, y up. Empty for a text that shows no ink (blank, or nothing).
    PixelRect InkInBox(std::string_view text, float fontSize, bool bold, engine::Vector2 box,
                       engine::TextAlign align);

    std::size_t CachedLayouts() const { return cache_.size(); }
    PangoContext* Context() const { return context_; }

  private:
    struct Key {
        std::string text;
        float fontSize;
        float wrapWidth;  // 0: no wrapping
        bool bold;
        engine::TextAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    void ClearCache();

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::unordered_map<Key, LaidText, KeyHash> cache_;
    Key probe_;  // reused for lookups, so a hit allocates nothing
};

// Measures a run of text with the fonts the rasteriser draws with (one typesetter per thread).
// Fits the platform's text-measuring hook: MeasureText(text, fontSize, bold).
engine::TextMetrics MeasureText(std::string_view text, float fontSize, bool bold);

// The calling thread's typesetter, which MeasureText and every Rasterizer on the thread share:
// one font map and one layout cache, so the fonts a run measured with are loaded once.
Typesetter& ThreadTypesetter();

// The ink box of a text item of a draw list, in screen pixels (origin bottom left), and the
// item's own box. A rotated item gives the axis-aligned bounds of both, rotated. World items are
// taken through `view`.
struct TextBoxes {
    PixelRect box;
    PixelRect ink;
    int unknownGlyphs = 0;
    // The ink stays inside the box (half a pixel of anti-aliasing allowed).
    bool InkInside() const { return ink.Empty() || box.Contains(ink, 0.5f); }
};
TextBoxes MeasureTextItem(const engine::DrawItem& item, const engine::DrawView& view = {});

}  // namespace render
