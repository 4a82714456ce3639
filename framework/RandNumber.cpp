/*
 * Keeps one lazily made Mersenne Twister behind all draws. Both Random overloads go through
 * rand(), which calls ResetRandom when no generator exists, and that takes its seed from Seed().
 */
#include "framework/RandNumber.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Time.h"

namespace {
std::unique_ptr<std::mt19937>& Generator() {
    static std::unique_ptr<std::mt19937> generator;
    static const bool registered = [] {
        // Registered once, on first use; after the hook drops the generator, the next rand() seeds
        // a new one.
        engine::Engine::AddRunReset([] { generator.reset(); });
        return true;
    }();
    (void)registered;
    return generator;
}

// Ticks of 100 ns since 0001-01-01 in the device's local time, from the platform's wall clock.
std::uint64_t LocalTicks() {
    constexpr std::uint64_t kEpochTicks = 621355968000000000ULL;
    const engine::WallClock now = engine::Time::Wall();
    // One microsecond is ten ticks, so a second adds 10,000,000.
    return kEpochTicks + static_cast<std::uint64_t>(now.LocalMicroseconds()) * 10ULL;
}

// The run's fixed seed (RunSettings::randomSeed), else the low 32 bits of the local time.
std::uint32_t Seed() {
    if (engine::Engine::Running())
        if (auto fixed = engine::Engine::RandomSeed()) return *fixed;
    // The low 32 bits repeat about every 429 seconds (2^32 ticks).
    return static_cast<std::uint32_t>(LocalTicks() & 0xFFFFFFFFu);
}
}  // namespace

std::mt19937& RandNumber::rand() {
    if (!Generator()) ResetRandom();
    return *Generator();
}

void RandNumber::ResetRandom() {
    // Destroys the old generator, so a reference kept from rand() must not be used afterwards.
    Generator() = std::make_unique<std::mt19937>(Seed());
}

int RandNumber::Random(int inclusiveMin, int exclusiveMax) {
    if (inclusiveMin > exclusiveMax)
        throw engine::ArgumentOutOfRangeException(
            "RandNumber::Random: minimum " + std::to_string(inclusiveMin) + " is above maximum " +
            std::to_string(exclusiveMax));
    // Returns without a draw, leaving the generator's sequence where it was.
    if (inclusiveMin == exclusiveMax) return inclusiveMin;
    // The distribution includes both ends, hence the minus one: Random(1, 7) gives 1 to 6.
    std::uniform_int_distribution<long long> d(inclusiveMin,
                                               static_cast<long long>(exclusiveMax) - 1);
    return static_cast<int>(d(rand()));
}

float RandNumber::Random(float inclusiveMin, float inclusiveMax) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double u = d(rand());
    // Random(2, 6) with u = 0.25 gives 3; rounding to float can still reach inclusiveMax although
    // u stays below 1.
    return static_cast<float>(u * (static_cast<double>(inclusiveMax) - inclusiveMin) +
                              inclusiveMin);
}
