#pragma once
// RandNumber: the shared random source, seeded when first used from the run's fixed seed
// (engine::RunSettings::randomSeed; tests fix one), else from the wall clock. Not locked:
// the game uses it from the main thread only.
#include <memory>
#include <random>

class RandNumber {
  public:
    // The shared generator; made by ResetRandom on first use.
    static std::mt19937& rand();
    // A new generator seeded with the run's fixed seed, else with the low 32 bits of the local time
    // in 100-nanosecond ticks (the platform's wall clock).
    static void ResetRandom();
    // inclusiveMin <= r < exclusiveMax; inclusiveMin when the two are equal.
    static int Random(int inclusiveMin, int exclusiveMax);
    // u * (inclusiveMax - inclusiveMin) + inclusiveMin in double precision, u uniform in [0, 1).
    static float Random(float inclusiveMin, float inclusiveMax);
    static float Random01() { return Random(0.0f, 1.0f); }
};
