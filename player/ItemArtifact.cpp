#include "player/ItemArtifact.h"

#include <algorithm>
#include <limits>

namespace {
// Any number beyond this leaves a 32-bit count at its bound, so clamping to it first keeps the
// 64-bit sum from overflowing and changes no result.
constexpr std::int64_t kReach = std::int64_t{1} << 33;
}  // namespace

std::int32_t ItemArtifact::SaturateCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        count, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void ItemArtifact::AddToCount(std::int64_t number) {
    fragment = SaturateCount(fragment + std::clamp(number, -kReach, kReach));
}

void ItemArtifact::SubFromCount(std::int64_t number) {
    fragment = SaturateCount(fragment - std::clamp(number, -kReach, kReach));
}
