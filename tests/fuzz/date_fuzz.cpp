// Date parsing and the clock's conversions: a date-time text, seconds since 1970, a countdown
// stepped to its end, and the game calendar's differences.
#include <exception>

#include "FuzzSupport.h"
#include "player/DateTime.h"
#include "player/TimeCoolDown.h"
#include "player/TimeInGame.h"
#include "player/UtilityGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        DateTime t = UtilityGame::ConvertStringTime(fuzz::Text(data, size));
        // Require aborts instead of raising, so the catch below cannot hide a broken round trip.
        fuzz::Require(DateTimeUtil::FromUnixSeconds(DateTimeUtil::ToUnixSeconds(t)) == t,
                      "a parsed date converts to seconds and back");
    } catch (const std::exception&) {
    }
    // Starts again at the front: the bytes just read as text now serve as integers. The calls
    // below take 8 + 3 * 4 + 6 * 4 = 44 bytes, and once the input runs out the remaining values
    // are zero.
    const std::uint8_t* p = data;
    std::size_t left = size;
    const auto seconds = fuzz::Take<std::int64_t>(p, left);
    try {
        // Seconds outside the calendar may raise, but a conversion that succeeds must give a year
        // from 1 to 9999.
        DateTimeParts parts = DateTimeUtil::Split(DateTimeUtil::FromUnixSeconds(seconds));
        fuzz::Require(parts.year >= 1 && parts.year <= 9999, "a converted date is in the calendar");
    } catch (const std::exception&) {
    }
    TimeCoolDown countdown(fuzz::Take<std::int32_t>(p, left), fuzz::Take<std::int32_t>(p, left),
                           fuzz::Take<std::int32_t>(p, left));
    // A fixed 200 steps bounds the work, however large the values taken from the input are.
    for (int i = 0; i < 200; ++i) countdown.CoolDownSec();
    countdown.GetSecondTime();
    TimeInGame a(fuzz::Take<std::int32_t>(p, left), fuzz::Take<std::int32_t>(p, left),
                 fuzz::Take<std::int32_t>(p, left), fuzz::Take<std::int32_t>(p, left),
                 fuzz::Take<std::int32_t>(p, left), fuzz::Take<std::int32_t>(p, left));
    TimeInGame b;
    TimeInGame::GetSecond(a, b);
    try {
        a.CompareTo(b);
        a.CountDays();
    } catch (const std::exception&) {
    }
    a.ToString();
    return 0;
}
