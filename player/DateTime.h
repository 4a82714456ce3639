#pragma once
// DateTime: a date and time of day without time zone, to the microsecond: the reading of a wall
// clock, with no claim about which clock. Years run from 1 to 9999. DateTimeUtil builds, checks
// and splits them, and reads the device's clocks ("local" is the device's time zone as the C
// library reports it).
#include <chrono>
#include <cstdint>

using DateTime = std::chrono::local_time<std::chrono::microseconds>;

struct DateTimeParts {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

class DateTimeUtil {
  public:
    // The device's current local time.
    static DateTime Now();
    // The current universal time, as a date-time without zone.
    static DateTime UtcNow();

    // Whether the six values name an existing moment: year 1-9999, month 1-12, a day of that
    // month, hour 0-23, minute and second 0-59.
    static bool IsValid(int year, int month, int day, int hour, int minute, int second);
    // The date-time of the six values; raises engine::ArgumentOutOfRangeException, naming the
    // values, when they are not valid.
    static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);
    static DateTimeParts Split(DateTime value);
    // Midnight at the start of the value's day.
    static DateTime Date(DateTime value);

    // Seconds since 1970-01-01 00:00:00 of the same wall clock.
    static std::int64_t ToUnixSeconds(DateTime value);
    // The date-time that many seconds after 1970-01-01; raises
    // engine::ArgumentOutOfRangeException, naming the value, outside years 1-9999
    // (kMinUnixSeconds to kMaxUnixSeconds).
    static DateTime FromUnixSeconds(std::int64_t seconds);
    // 0001-01-01 00:00:00 and 9999-12-31 23:59:59 in seconds since 1970-01-01.
    static constexpr std::int64_t kMinUnixSeconds = -62135596800;
    static constexpr std::int64_t kMaxUnixSeconds = 253402300799;
};
