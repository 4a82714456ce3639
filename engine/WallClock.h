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

    // The readings a clock may give: years 1 to 9999 (0001-01-01 00:00:00 to 9999-12-31
    // 23:59:59.999999 UTC), in zones up to a day from UTC. Within them every sum the game makes
    // of a reading (local time, a span added) stays far inside 64 bits.
    static constexpr std::int64_t kMinUtcMicroseconds = -62135596800LL * 1000000;
    static constexpr std::int64_t kMaxUtcMicroseconds = 253402300800LL * 1000000 - 1;
    static constexpr std::int32_t kMaxOffsetSeconds = 24 * 3600;
    bool InRange() const {
        return utcMicroseconds >= kMinUtcMicroseconds && utcMicroseconds <= kMaxUtcMicroseconds &&
               utcOffsetSeconds >= -kMaxOffsetSeconds && utcOffsetSeconds <= kMaxOffsetSeconds;
    }
};

// The machine's own clock and zone (what a desktop or phone front-end reports).
WallClock SystemWallClock();

}  // namespace engine
