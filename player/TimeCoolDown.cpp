#include "player/TimeCoolDown.h"

void TimeCoolDown::CoolDownSec() {
    second -= 1;
    if (second >= 0 || (minute <= 0 && hours <= 0)) return;
    second += 60;
    minute -= 1;
    if (minute >= 0 || hours <= 0) return;
    minute += 60;
    hours -= 1;
}
