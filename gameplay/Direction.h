#pragma once
#include <cstdint>

// A boat's heading class on the harbour grid: the steering picks the axis a swipe moves it along
// from this.
enum class Direction : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
};
