#pragma once
// WallClock: a reading of the calendar clock, as the platform reports it. The engine never reads
// the system clock itself during a run: the platform answers (the headless one with a clock set by
// hand), so a scripted run is the same every time.
#include <cstdint>

namespace engine {

struct WallClock {
    std::int64_t utcMicroseconds = 0;   // since 1970-01-01 00:00:00 UTC
    std::int32_t utcOffsetSeconds = 0;  // the device's zone: local time = UTC + offset
    std::int64_t LocalMicroseconds() const {
        return utcMicroseconds + static_cast<std::int64_t>(utcOffsetSeconds) * 1000000;
    }
};

// The machine's own clock and zone (what a desktop or phone front-end reports).
WallClock SystemWallClock();

}  // namespace engine
