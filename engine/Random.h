// The engine's seedable random generator. One sequence per engine, the same on every platform for the
// same seed, so that headless runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x5eed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float Value();

private:
    std::uint64_t state = 0;
    std::uint64_t inc = 0;
};

// Static front of the running engine's generator.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
};

} // namespace engine
