#pragma once
// TimeCoolDown: a countdown of hours, minutes and seconds, stepped one second at a time.
//
// CoolDownSec takes one second off, borrowing from the minutes and then from the hours while any
// time is left, so the fields stay in 0-59 and GetSecondTime drops by exactly one per step. At
// 0:00:00 there is no more to borrow: the next step makes `second` -1, which is when
// isFinishCount turns true (a countdown of n seconds finishes on its (n+1)-th step, once its
// last second has fully passed). A finished countdown (any field below 0) no longer changes.
#include <cstdint>

class TimeCoolDown {
  public:
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t hours = 0;

    TimeCoolDown() = default;
    TimeCoolDown(std::int32_t hour, std::int32_t min, std::int32_t sec)
        : minute(min), second(sec), hours(hour) {}

    // A 32-bit result; a countdown of more hours than it can hold wraps rather than overflowing.
    std::int32_t GetSecondTime() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(
            std::int64_t{hours} * 3600 + std::int64_t{minute} * 60 + second));
    }
    bool isFinishCount() const { return hours < 0 || minute < 0 || second < 0; }
    void CoolDownSec();
};
