#include "stats/StatLinkerBasic.h"

#include <cmath>
#include <limits>

#include "engine/Errors.h"

int StatLinkerBasic::Value() const {
    if (!LinkedStat())
        throw engine::InvalidOperationException("StatLinkerBasic has no linked stat");
    float share = LinkedStat()->StatValue() * ratio;
    // A float outside the int range has no defined conversion; saturate instead.
    if (std::isnan(share)) return 0;
    if (share >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (share <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(share);
}
