#pragma once
// TimeInGame: the game's calendar record, a date and time of day in six plain integers that save
// inside the player record and compare without a time zone. Nothing checks the ranges; the
// operations that need a real date raise engine::ArgumentOutOfRangeException when the fields do
// not form one: CompareTo needs all six, CountDays and CountMinutes only the day, month and year.
//
// The static differences (GetYear ... GetSecond) work on the fields alone with 30-day months,
// so they are approximate across month ends; they are 32-bit results and wrap as such.
#include <cstdint>
#include <string>

#include "player/DateTime.h"

class ShortTimeInGame;

class TimeInGame {
  public:
    std::int32_t Day = 31;
    std::int32_t Month = 12;
    std::int32_t Year = 9999;
    std::int32_t Minutes = 59;
    std::int32_t Hours = 23;
    std::int32_t Second = 59;

    // The latest representable date-time: 31/12/9999 23:59:59.
    TimeInGame() = default;
    // The parts of `dateTime`; its fraction of a second is dropped.
    explicit TimeInGame(DateTime dateTime);
    TimeInGame(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hours,
               std::int32_t minutes, std::int32_t second);
    explicit TimeInGame(const ShortTimeInGame& time);
    // A copy of `time`; none leaves all six fields 0.
    explicit TimeInGame(const ShortTimeInGame* time);

    // Note the argument order: day, month, year, minutes, hours, second.
    void SetTime(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t minutes,
                 std::int32_t hours, std::int32_t second);
    void SetTime(DateTime dataTime);

    // The date-time of the six fields; the device's current local time when they form none.
    DateTime GetDateTime() const;
    bool IsSameDay(DateTime dataTime) const;
    // Days (with fraction) and minutes from midnight at the start of the stored date to the
    // device's current local time; the stored time of day is not used, not even checked.
    float CountDays() const;
    float CountMinutes() const;
    // -1, 0 or 1 as this moment is before, equal to or after `other`.
    int CompareTo(const TimeInGame& other) const;
    // "day/month/year" without leading zeros: "5/3/2021".
    std::string ToString() const;

    static std::int32_t GetYear(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetMonth(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetDay(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetHours(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetMinutes(const TimeInGame& c1, const TimeInGame& c2);
    static std::int32_t GetSecond(const TimeInGame& c1, const TimeInGame& c2);

    friend bool operator==(const TimeInGame&, const TimeInGame&) = default;

  private:
    // The date-time of the six fields, raising when they form none.
    DateTime Strict() const;
};
