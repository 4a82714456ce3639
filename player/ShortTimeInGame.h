#pragma once
// ShortTimeInGame: the six numbers of a TimeInGame under short names.
#include <cstdint>

class TimeInGame;

class ShortTimeInGame {
  public:
    std::int32_t d = 0;   // day
    std::int32_t mo = 0;  // month
    std::int32_t y = 0;   // year
    std::int32_t mi = 0;  // minute
    std::int32_t h = 0;   // hour
    std::int32_t s = 0;   // second

    ShortTimeInGame() = default;
    explicit ShortTimeInGame(const TimeInGame& t);
    // A copy of `t`; none leaves all six 0.
    explicit ShortTimeInGame(const TimeInGame* t);

    friend bool operator==(const ShortTimeInGame&, const ShortTimeInGame&) = default;
};
