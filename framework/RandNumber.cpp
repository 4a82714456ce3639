#include "framework/RandNumber.h"

#include <chrono>
#include <ctime>
#include <string>

#include "engine/Engine.h"
#include "engine/Errors.h"

namespace {
std::unique_ptr<std::mt19937>& Generator() {
    static std::unique_ptr<std::mt19937> generator;
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { generator.reset(); });
        return true;
    }();
    (void)registered;
    return generator;
}

// Ticks of 100 ns since 0001-01-01 in the device's local time.
std::uint64_t LocalTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    long offset = local.tm_gmtoff;
    auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    constexpr std::uint64_t kEpochTicks = 621355968000000000ULL;
    return kEpochTicks + static_cast<std::uint64_t>(sinceEpoch) + static_cast<std::uint64_t>(offset) * 10000000ULL;
}
}  // namespace

std::mt19937& RandNumber::rand() {
    if (!Generator()) ResetRandom();
    return *Generator();
}

void RandNumber::ResetRandom() {
    Generator() = std::make_unique<std::mt19937>(static_cast<std::uint32_t>(LocalTicks() & 0xFFFFFFFFu));
}

int RandNumber::Random(int inclusiveMin, int exclusiveMax) {
    if (inclusiveMin > exclusiveMax)
        throw engine::ArgumentOutOfRangeException("RandNumber::Random: minimum " + std::to_string(inclusiveMin) +
                                                  " is above maximum " + std::to_string(exclusiveMax));
    if (inclusiveMin == exclusiveMax) return inclusiveMin;
    std::uniform_int_distribution<long long> d(inclusiveMin, static_cast<long long>(exclusiveMax) - 1);
    return static_cast<int>(d(rand()));
}

float RandNumber::Random(float inclusiveMin, float inclusiveMax) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double u = d(rand());
    return static_cast<float>(u * (static_cast<double>(inclusiveMax) - inclusiveMin) + inclusiveMin);
}
