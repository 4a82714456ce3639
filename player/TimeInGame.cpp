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
    SetTime(p.day, p.month, p.year, p.minute, p.hour, p.second);
}

DateTime TimeInGame::Strict() const {
    return DateTimeUtil::Make(Year, Month, Day, Hours, Minutes, Second);
}

DateTime TimeInGame::GetDateTime() const {
    if (!DateTimeUtil::IsValid(Year, Month, Day, Hours, Minutes, Second))
        return DateTimeUtil::Now();
    return Strict();
}

bool TimeInGame::IsSameDay(DateTime dataTime) const {
    DateTimeParts p = DateTimeUtil::Split(dataTime);
    return Day == p.day && Month == p.month && Year == p.year;
}

float TimeInGame::CountDays() const {
    DateTime start = DateTimeUtil::Date(Strict());
    std::chrono::duration<double, std::ratio<86400>> span = DateTimeUtil::Now() - start;
    return static_cast<float>(span.count());
}

float TimeInGame::CountMinutes() const {
    DateTime start = DateTimeUtil::Date(Strict());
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

std::int32_t TimeInGame::GetYear(const TimeInGame& c1, const TimeInGame& c2) {
    return c2.Year - c1.Year;
}

std::int32_t TimeInGame::GetMonth(const TimeInGame& c1, const TimeInGame& c2) {
    return GetYear(c1, c2) * 12 + c2.Month - c1.Month;
}

std::int32_t TimeInGame::GetDay(const TimeInGame& c1, const TimeInGame& c2) {
    return GetMonth(c1, c2) * 30 + c2.Day - c1.Day;
}

std::int32_t TimeInGame::GetHours(const TimeInGame& c1, const TimeInGame& c2) {
    return GetDay(c1, c2) * 24 + c2.Hours - c1.Hours;
}

std::int32_t TimeInGame::GetMinutes(const TimeInGame& c1, const TimeInGame& c2) {
    return GetHours(c1, c2) * 60 + c2.Minutes - c1.Minutes;
}

std::int32_t TimeInGame::GetSecond(const TimeInGame& c1, const TimeInGame& c2) {
    return GetMinutes(c1, c2) * 60 + c2.Second - c1.Second;
}
