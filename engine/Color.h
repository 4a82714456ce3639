#pragma once
// Color: a straight (not premultiplied) RGBA colour, each component from 0 to 1.
namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
