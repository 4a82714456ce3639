#include "player/TimeCoolDown.h"

void TimeCoolDown::CoolDownSec() {
    // A finished countdown stays where it is: stepping on would run a negative field down to the
    // smallest integer and past it.
    if (isFinishCount()) return;
    second -= 1;
    if (second >= 0 || (minute <= 0 && hours <= 0)) return;
    second += 60;
    minute -= 1;
    if (minute >= 0 || hours <= 0) return;
    minute += 60;
    hours -= 1;
}
