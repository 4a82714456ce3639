/*
 * Converts between six loose integers and a DateTime, and measures the distance between two such
 * records. Strict is where all six fields must form a real date: GetDateTime checks them first and
 * falls back to now, while CompareTo lets the failure through. The static differences form a
 * chain, each unit built on the next larger one, and use no DateTime.
 */
#include "player/TimeInGame.h"

#include "player/ShortTimeInGame.h"

TimeInGame::TimeInGame(DateTime dateTime) {
    SetTime(dateTime);
}

TimeInGame::TimeInGame(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hours,
                       std::int32_t minutes, std::int32_t second)
    : Day(day), Month(month), Year(year), Minutes(minutes), Hours(hours), Second(second) {}

TimeInGame::TimeInGame(const ShortTimeInGame& time)
    : Day(time.d), Month(time.mo), Year(time.y), Minutes(time.mi), Hours(time.h), Second(time.s) {}

// The zeros are spelled out because the member defaults are 31/12/9999 23:59:59, which a null
// pointer would otherwise leave in place.
TimeInGame::TimeInGame(const ShortTimeInGame* time)
    : Day(0), Month(0), Year(0), Minutes(0), Hours(0), Second(0) {
    if (time) *this = TimeInGame(*time);
}

void TimeInGame::SetTime(std::int32_t day, std::int32_t month, std::int32_t year,
                         std::int32_t minutes, std::int32_t hours, std::int32_t second) {
    Day = day;
    Month = month;
    Year = year;
    Minutes = minutes;
    Hours = hours;
    Second = second;
}

void TimeInGame::SetTime(DateTime dataTime) {
    DateTimeParts p = DateTimeUtil::Split(dataTime);
    // Minute goes before hour in this overload; as all six are integers, a swap would compile
    // unnoticed.
    SetTime(p.day, p.month, p.year, p.minute, p.hour, p.second);
}

DateTime TimeInGame::Strict() const {
    return DateTimeUtil::Make(Year, Month, Day, Hours, Minutes, Second);
}

DateTime TimeInGame::GetDateTime() const {
    // Six zeros, as a null ShortTimeInGame gives, have month 0 and therefore read as now.
    if (!DateTimeUtil::IsValid(Year, Month, Day, Hours, Minutes, Second))
        return DateTimeUtil::Now();
    return Strict();
}

bool TimeInGame::IsSameDay(DateTime dataTime) const {
    DateTimeParts p = DateTimeUtil::Split(dataTime);
    return Day == p.day && Month == p.month && Year == p.year;
}

// Only the date counts here, so a stored time of day out of its range does not stop the count.
float TimeInGame::CountDays() const {
    // With 5/3/2021 stored and 6/3/2021 12:00 on the device the result is 1.5; a stored date still
    // to come gives a negative count.
    DateTime start = DateTimeUtil::Make(Year, Month, Day);
    std::chrono::duration<double, std::ratio<86400>> span = DateTimeUtil::Now() - start;
    return static_cast<float>(span.count());
}

float TimeInGame::CountMinutes() const {
    DateTime start = DateTimeUtil::Make(Year, Month, Day);
    std::chrono::duration<double, std::ratio<60>> span = DateTimeUtil::Now() - start;
    return static_cast<float>(span.count());
}

int TimeInGame::CompareTo(const TimeInGame& other) const {
    DateTime a = Strict();
    DateTime b = other.Strict();
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string TimeInGame::ToString() const {
    return std::to_string(Day) + "/" + std::to_string(Month) + "/" + std::to_string(Year);
}

// The differences are 32-bit arithmetic on whatever the fields hold, and far-apart fields (the
// 9999 of a new record against today) leave the 32-bit range: the result wraps as 32-bit
// arithmetic does, computed without signed overflow.
namespace {
std::int32_t Wrap(std::int64_t value) {
    // Going through unsigned types keeps the low 32 bits, so 2147483648 comes out as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}
}  // namespace

std::int32_t TimeInGame::GetYear(const TimeInGame& c1, const TimeInGame& c2) {
    return Wrap(std::int64_t{c2.Year} - c1.Year);
}

std::int32_t TimeInGame::GetMonth(const TimeInGame& c1, const TimeInGame& c2) {
    // From December 2020 to January 2021 this is 1 * 12 + 1 - 12 = 1.
    return Wrap(std::int64_t{GetYear(c1, c2)} * 12 + c2.Month - c1.Month);
}

std::int32_t TimeInGame::GetDay(const TimeInGame& c1, const TimeInGame& c2) {
    // From 31 January to 1 March of one year this is 2 * 30 + 1 - 31 = 30.
    return Wrap(std::int64_t{GetMonth(c1, c2)} * 30 + c2.Day - c1.Day);
}

std::int32_t TimeInGame::GetHours(const TimeInGame& c1, const TimeInGame& c2) {
    return Wrap(std::int64_t{GetDay(c1, c2)} * 24 + c2.Hours - c1.Hours);
}

std::int32_t TimeInGame::GetMinutes(const TimeInGame& c1, const TimeInGame& c2) {
    return Wrap(std::int64_t{GetHours(c1, c2)} * 60 + c2.Minutes - c1.Minutes);
}

std::int32_t TimeInGame::GetSecond(const TimeInGame& c1, const TimeInGame& c2) {
    // From 23:59:59 to 00:00:00 on the next day, the chain gives 1 hour, then 60 + 0 - 59 = 1
    // minute, then 60 + 0 - 59 = 1 second.
    return Wrap(std::int64_t{GetMinutes(c1, c2)} * 60 + c2.Second - c1.Second);
}
