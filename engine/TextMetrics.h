#pragma once
// TextMetrics: what laying out one run of text measures. The platform answers it for layout
// (fixed metrics on the headless platform, the rasteriser's fonts where one is attached).
namespace engine {

struct TextMetrics {
    float width = 0;        // advance of the whole run, pixels
    float height = 0;       // line height, pixels
    float ascent = 0;       // baseline below the top of the line, pixels
    int unknownGlyphs = 0;  // characters no font could show
};

}  // namespace engine
