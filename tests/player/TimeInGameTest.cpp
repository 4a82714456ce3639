// The game clock: the calendar record, its comparisons and differences, and the countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "engine/Errors.h"
#include "player/ShortTimeInGame.h"
#include "player/TimeCoolDown.h"
#include "player/TimeInGame.h"

namespace {

using namespace std::chrono;

// Each field has its own EXPECT, which does not stop the test, so one failure lists all the wrong
// fields. The arguments run from year down to second, unlike those of SetTime below.
void ExpectFields(const TimeInGame& t, int y, int mo, int d, int h, int mi, int s) {
    EXPECT_EQ(t.Year, y);
    EXPECT_EQ(t.Month, mo);
    EXPECT_EQ(t.Day, d);
    EXPECT_EQ(t.Hours, h);
    EXPECT_EQ(t.Minutes, mi);
    EXPECT_EQ(t.Second, s);
}

TEST(TimeInGame, Constructors) {
    // A new record stands at the last second of year 9999, so real dates compare as earlier than
    // it; CompareTo below leans on that.
    TimeInGame latest;
    ExpectFields(latest, 9999, 12, 31, 23, 59, 59);
    EXPECT_EQ(latest.ToString(), "31/12/9999");

    DateTime dt = DateTimeUtil::Make(2021, 3, 5, 7, 8, 9) + milliseconds(750);
    TimeInGame fromDate(dt);
    ExpectFields(fromDate, 2021, 3, 5, 7, 8, 9);
    EXPECT_EQ(fromDate.ToString(), "5/3/2021");
    EXPECT_EQ(fromDate.GetDateTime(), DateTimeUtil::Make(2021, 3, 5, 7, 8, 9));  // fraction dropped

    TimeInGame six(2020, 12, 31, 23, 59, 58);
    ExpectFields(six, 2020, 12, 31, 23, 59, 58);

    ShortTimeInGame shortTime(six);
    EXPECT_EQ(shortTime.y, 2020);
    EXPECT_EQ(shortTime.mo, 12);
    EXPECT_EQ(shortTime.d, 31);
    EXPECT_EQ(shortTime.h, 23);
    EXPECT_EQ(shortTime.mi, 59);
    EXPECT_EQ(shortTime.s, 58);
    EXPECT_EQ(TimeInGame(shortTime), six);
    EXPECT_EQ(TimeInGame(&shortTime), six);
    // The cast selects the pointer constructor. A null pointer gives zero in all six fields, which
    // is not the 9999 of a new record and is not a calendar date either.
    ExpectFields(TimeInGame(static_cast<const ShortTimeInGame*>(nullptr)), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ShortTimeInGame(static_cast<const TimeInGame*>(nullptr)), ShortTimeInGame());
    EXPECT_EQ(ShortTimeInGame(&six), shortTime);
}

TEST(TimeInGame, SetTimeTakesDayMonthYearMinutesHoursSecond) {
    TimeInGame t;
    // Minutes come before hours here: 30 is the minutes and 18 the hours. A swap would show at
    // once, since the hours would read 30.
    t.SetTime(4, 7, 2022, 30, 18, 15);
    ExpectFields(t, 2022, 7, 4, 18, 30, 15);
    t.SetTime(DateTimeUtil::Make(2000, 2, 29, 1, 2, 3));
    ExpectFields(t, 2000, 2, 29, 1, 2, 3);
}

TEST(TimeInGame, InvalidFieldsFallBackOrRaise) {
    TimeInGame zero(0, 0, 0, 0, 0, 0);
    // Month 0 and day 0 name no date, so GetDateTime gives the current time instead of raising.
    // The clock moves between calls, so the result is bracketed by a reading before and one after.
    DateTime before = DateTimeUtil::Now();
    DateTime shown = zero.GetDateTime();
    DateTime after = DateTimeUtil::Now();
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);
    EXPECT_THROW(zero.CompareTo(TimeInGame()), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeInGame().CompareTo(zero), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(zero.CountDays(), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(zero.CountMinutes(), engine::ArgumentOutOfRangeException);
    // Each record has one field just past its limit: 2021 is not a leap year, and month 13, hour
    // 24, minute 60, second 60 and year 10000 are one too many.
    for (TimeInGame bad : {TimeInGame(2021, 2, 29, 0, 0, 0), TimeInGame(2021, 13, 1, 0, 0, 0),
                           TimeInGame(2021, 1, 1, 24, 0, 0), TimeInGame(2021, 1, 1, 0, 60, 0),
                           TimeInGame(2021, 1, 1, 0, 0, 60), TimeInGame(10000, 1, 1, 0, 0, 0)})
        EXPECT_THROW(bad.CompareTo(TimeInGame()), engine::ArgumentOutOfRangeException)
            << bad.ToString();
}

TEST(TimeInGame, CompareTo) {
    TimeInGame a(2020, 12, 31, 23, 59, 59);
    TimeInGame b(2021, 1, 1, 0, 0, 0);
    // The two are one second apart, yet a is larger in all fields but the year. The year has to
    // decide first, or the answer would come out as 1.
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(b.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(TimeInGame(2020, 12, 31, 23, 59, 59)), 0);
    EXPECT_EQ(TimeInGame(2020, 5, 1, 10, 0, 0).CompareTo(TimeInGame(2020, 5, 1, 9, 59, 59)), 1);
    EXPECT_EQ(b.CompareTo(TimeInGame()), -1);
}

TEST(TimeInGame, IsSameDayIgnoresTheTimeOfDay) {
    TimeInGame t(2022, 6, 15, 23, 59, 59);
    EXPECT_TRUE(t.IsSameDay(DateTimeUtil::Make(2022, 6, 15, 0, 0, 0)));
    EXPECT_TRUE(t.IsSameDay(DateTimeUtil::Make(2022, 6, 15, 12, 30, 0)));
    EXPECT_FALSE(t.IsSameDay(DateTimeUtil::Make(2022, 6, 16, 0, 0, 0)));
    EXPECT_FALSE(t.IsSameDay(DateTimeUtil::Make(2021, 6, 15, 23, 59, 59)));
}

TEST(TimeInGame, CountDaysAndMinutesFromMidnightOfTheStoredDate) {
    // Three days before now, at a late hour: the stored time of day is not used.
    DateTime now = DateTimeUtil::Now();
    DateTime threeDaysAgo = now - days(3);
    TimeInGame t(threeDaysAgo);
    // Were these fields read, the count would drop. With now at 10:00, midnight three days ago
    // lies 3.42 days back, but 23:59:59 of that day only 2.42.
    t.Hours = 23;
    t.Minutes = 59;
    t.Second = 59;
    DateTime midnight = DateTimeUtil::Date(threeDaysAgo);
    double expectedDays = duration<double, std::ratio<86400>>(now - midnight).count();
    float counted = t.CountDays();
    EXPECT_GE(counted, 3.0f);
    EXPECT_LT(counted, 4.0f);
    // CountDays reads the clock again after now was taken, so the match is not exact: 0.01 day is
    // 14.4 minutes, and the minutes below may be off by 5.
    EXPECT_NEAR(counted, expectedDays, 0.01);
    float minutes = t.CountMinutes();
    EXPECT_NEAR(minutes, expectedDays * 1440, 5.0);
    // A future date counts negative.
    TimeInGame future(now + days(10));
    // Midnight of a date ten days ahead is between nine and ten days away, depending on the hour
    // now, so -9 is the bound.
    EXPECT_LT(future.CountDays(), -9.0f);

    // The time of day is not read at all, so values outside its range do not matter either;
    // only a date that does not exist raises.
    for (TimeInGame odd : {TimeInGame(t.Year, t.Month, t.Day, 24, 0, 0),
                           TimeInGame(t.Year, t.Month, t.Day, -1, 60, 99)}) {
        EXPECT_NEAR(odd.CountDays(), expectedDays, 0.01) << odd.Hours;
        EXPECT_NEAR(odd.CountMinutes(), expectedDays * 1440, 5.0) << odd.Hours;
    }
    EXPECT_THROW(TimeInGame(2021, 2, 29, 12, 0, 0).CountDays(),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeInGame(2021, 4, 31, 0, 0, 0).CountMinutes(),
                 engine::ArgumentOutOfRangeException);
}

TEST(TimeInGame, StaticDifferencesCountThirtyDayMonths) {
    TimeInGame jan31(2021, 1, 31, 0, 0, 0);
    TimeInGame feb1(2021, 2, 1, 0, 0, 0);
    // A month counts as 30 days: 1 * 30 + (1 - 31) = 0, so two neighbouring dates are 0 days apart
    // here.
    EXPECT_EQ(TimeInGame::GetDay(jan31, feb1), 0);
    EXPECT_EQ(TimeInGame::GetMonth(jan31, feb1), 1);
    EXPECT_EQ(TimeInGame::GetYear(jan31, feb1), 0);

    TimeInGame late(2021, 5, 10, 23, 59, 59);
    TimeInGame next(2021, 5, 11, 0, 0, 0);
    // Each unit builds on the coarser one rather than on elapsed time: 1 day, then 1 * 24 + 0 - 23
    // = 1 hour, 1 * 60 + 0 - 59 = 1 minute and, in the same way, 1 second.
    EXPECT_EQ(TimeInGame::GetSecond(late, next), 1);
    EXPECT_EQ(TimeInGame::GetMinutes(late, next), 1);
    EXPECT_EQ(TimeInGame::GetHours(late, next), 1);
    EXPECT_EQ(TimeInGame::GetSecond(next, late), -1);

    TimeInGame a(2019, 11, 20, 8, 15, 0);
    TimeInGame b(2021, 2, 3, 6, 5, 30);
    // The years are subtracted as they stand, giving 2 for a span of under fifteen months. That
    // feeds 15 months, 433 days, 10390 hours and 623390 minutes in turn.
    EXPECT_EQ(TimeInGame::GetYear(a, b), 2);
    EXPECT_EQ(TimeInGame::GetMonth(a, b), 2 * 12 + 2 - 11);
    EXPECT_EQ(TimeInGame::GetDay(a, b), 15 * 30 + 3 - 20);
    EXPECT_EQ(TimeInGame::GetHours(a, b), 433 * 24 + 6 - 8);
    EXPECT_EQ(TimeInGame::GetMinutes(a, b), 10390 * 60 + 5 - 15);
    EXPECT_EQ(TimeInGame::GetSecond(a, b), 623390 * 60 + 30);
}

// From a new record's 9999 to a real date the seconds (and minutes) leave the 32-bit range:
// the result is the 32-bit wrap of the exact difference, with no undefined overflow on the way.
TEST(TimeInGame, StaticDifferencesWrapAsThirtyTwoBitResults) {
    TimeInGame latest;
    TimeInGame then(2020, 1, 1, 0, 0, 0);
    auto wrapped = [](std::int64_t exact) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
    };
    // Kept in 64 bits, these come to -95759 months, -2872800 days, -68947223 hours and -4136833439
    // minutes. The minutes are below -2^31, so the 32-bit result is 2^32 higher, 158133857.
    std::int64_t months = (2020 - 9999) * 12 + (1 - 12);
    std::int64_t dayCount = months * 30 + (1 - 31);
    std::int64_t hourCount = dayCount * 24 - 23;
    std::int64_t minuteCount = hourCount * 60 - 59;
    std::int64_t secondCount = minuteCount * 60 - 59;
    EXPECT_EQ(TimeInGame::GetHours(latest, then), hourCount);  // still fits
    EXPECT_EQ(TimeInGame::GetMinutes(latest, then), wrapped(minuteCount));
    EXPECT_EQ(TimeInGame::GetSecond(latest, then), wrapped(secondCount));
    EXPECT_EQ(TimeInGame::GetSecond(then, latest), wrapped(-secondCount));
    // The differences do not check that a date exists, so month and day 0 are accepted. The years
    // are 2^32 - 1 apart, which wraps to -1, and -1 * 12 gives the months.
    TimeInGame low(std::numeric_limits<std::int32_t>::min(), 0, 0, 0, 0, 0);
    TimeInGame high(std::numeric_limits<std::int32_t>::max(), 0, 0, 0, 0, 0);
    EXPECT_EQ(TimeInGame::GetYear(low, high), -1);
    EXPECT_EQ(TimeInGame::GetMonth(low, high), -12);
}

TEST(TimeCoolDown, SecondTimeAndStepping) {
    TimeCoolDown c(1, 2, 3);
    EXPECT_EQ(c.hours, 1);
    EXPECT_EQ(c.minute, 2);
    EXPECT_EQ(c.second, 3);
    EXPECT_EQ(c.GetSecondTime(), 3723);
    EXPECT_FALSE(c.isFinishCount());

    // Every step takes exactly one second off and keeps the fields in range, borrowing from
    // the minutes and then the hours; the countdown finishes once its last second has passed.
    int steps = 0;
    for (int left = 3723; left > 0; --left) {
        c.CoolDownSec();
        ++steps;
        ASSERT_EQ(c.GetSecondTime(), left - 1);
        ASSERT_FALSE(c.isFinishCount()) << steps;
        ASSERT_GE(c.second, 0);
        ASSERT_LE(c.second, 59);
        ASSERT_GE(c.minute, 0);
        ASSERT_LE(c.minute, 59);
    }
    EXPECT_EQ(c.hours, 0);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 0);
    c.CoolDownSec();
    EXPECT_TRUE(c.isFinishCount());
    EXPECT_EQ(c.GetSecondTime(), -1);
    c.CoolDownSec();
    EXPECT_TRUE(c.isFinishCount());

    TimeCoolDown borrow(2, 0, 0);
    borrow.CoolDownSec();
    EXPECT_EQ(borrow.hours, 1);
    EXPECT_EQ(borrow.minute, 59);
    EXPECT_EQ(borrow.second, 59);
    EXPECT_TRUE(TimeCoolDown(0, -1, 0).isFinishCount());
    EXPECT_TRUE(TimeCoolDown(-1, 0, 0).isFinishCount());
    // A finished countdown no longer moves, so no field runs past the smallest integer.
    const std::int32_t low = std::numeric_limits<std::int32_t>::min();
    // One negative field is enough to finish a countdown, whatever the total: 3, 4, -1 adds up to
    // 11039 seconds and still counts as finished.
    for (TimeCoolDown finished : {TimeCoolDown(0, 0, low), TimeCoolDown(0, low, 0),
                                  TimeCoolDown(low, 0, 0), TimeCoolDown(3, 4, -1)}) {
        TimeCoolDown before = finished;
        finished.CoolDownSec();
        EXPECT_EQ(finished.hours, before.hours);
        EXPECT_EQ(finished.minute, before.minute);
        EXPECT_EQ(finished.second, before.second);
        EXPECT_TRUE(finished.isFinishCount());
    }
    // More hours than 32-bit seconds can hold wrap, as 32-bit arithmetic does.
    EXPECT_EQ(TimeCoolDown(600000, 0, 0).GetSecondTime(),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{600000} * 3600)));
}

}  // namespace
