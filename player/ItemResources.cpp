#include "player/ItemResources.h"

#include <limits>

// Saturating, because a wrapped currency (a huge reward turning into a debt) is worse than a
// capped one, and signed overflow is not defined behaviour.
void ItemResources::Add(std::int64_t number) {
    std::int64_t result;
    if (__builtin_add_overflow(value, number, &result))
        result = number > 0 ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
    value = result;
}

void ItemResources::Sub(std::int64_t number) {
    std::int64_t result;
    if (__builtin_sub_overflow(value, number, &result))
        result = number < 0 ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
    value = result < 0 ? 0 : result;
}
