/*
 * Takes one reading of the system clock and derives both the UTC time and the local offset from
 * it.
 */
#include "engine/WallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

WallClock SystemWallClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is positive east of UTC and includes daylight saving.
    return {duration_cast<microseconds>(now.time_since_epoch()).count(),
            static_cast<std::int32_t>(local.tm_gmtoff)};
}

}  // namespace engine
