/*
 * Both conversions share one field mapping; the pointer form uses it only when non-null.
 */
#include "player/ShortTimeInGame.h"

#include "player/TimeInGame.h"

ShortTimeInGame::ShortTimeInGame(const TimeInGame& t)
    : d(t.Day), mo(t.Month), y(t.Year), mi(t.Minutes), h(t.Hours), s(t.Second) {}

ShortTimeInGame::ShortTimeInGame(const TimeInGame* t) {
    if (t) *this = ShortTimeInGame(*t);
}
