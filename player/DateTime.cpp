/*
 * Converts between a count of microseconds, calendar parts and seconds since 1970, using the
 * Gregorian calendar of std::chrono. Make accepts only what IsValid approves, and Split takes such
 * a value apart again. A DateTime carries no zone: Now and UtcNow return the same type, so callers
 * must remember which they hold and not mix them.
 */
#include "player/DateTime.h"

#include <string>

#include "engine/Errors.h"
#include "engine/Time.h"

namespace {

using namespace std::chrono;

}  // namespace

// Both read the platform's wall clock (hand-set on the headless platform, so a scripted run reads
// the same times every time); outside a run, the machine's.
DateTime DateTimeUtil::Now() {
    return DateTime(microseconds(engine::Time::Wall().LocalMicroseconds()));
}

DateTime DateTimeUtil::UtcNow() {
    return DateTime(microseconds(engine::Time::Wall().utcMicroseconds));
}

bool DateTimeUtil::IsValid(int y, int mo, int d, int h, int mi, int s) {
    // These tests come first because the casts below would wrap a negative month or day. The day's
    // upper limit is left to ok(), which knows month lengths: 29 February passes in 2024 but not
    // in 2023.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    return year_month_day(year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d)))
        .ok();
}

DateTime DateTimeUtil::Make(int y, int mo, int d, int h, int mi, int s) {
    if (!IsValid(y, mo, d, h, mi, s))
        throw engine::ArgumentOutOfRangeException(
            "Year, Month, Day, Hour, Minute and Second parameters describe an un-representable "
            "DateTime: " +
            std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " +
            std::to_string(h) + ":" + std::to_string(mi) + ":" + std::to_string(s));
    local_days date(
        year_month_day(year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))));
    return DateTime(duration_cast<microseconds>(date.time_since_epoch())) + hours(h) + minutes(mi) +
           seconds(s);
}

DateTimeParts DateTimeUtil::Split(DateTime value) {
    // Rounding down keeps the time of day from going negative before 1970: one second before the
    // epoch splits into 31 December 1969, 23:59:59.
    local_days date = floor<days>(value);
    year_month_day ymd(date);
    hh_mm_ss<microseconds> time(value - date);
    DateTimeParts parts;
    parts.year = static_cast<int>(ymd.year());
    parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    parts.hour = static_cast<int>(time.hours().count());
    parts.minute = static_cast<int>(time.minutes().count());
    parts.second = static_cast<int>(time.seconds().count());
    parts.microsecond = static_cast<int>(time.subseconds().count());
    return parts;
}

DateTime DateTimeUtil::Date(DateTime value) {
    return floor<days>(value);
}

std::int64_t DateTimeUtil::ToUnixSeconds(DateTime value) {
    // Rounds down, not towards zero: half a second before 1970 gives -1, not 0.
    return floor<seconds>(value).time_since_epoch().count();
}

DateTime DateTimeUtil::FromUnixSeconds(std::int64_t s) {
    return DateTime(seconds(s));
}
