/*
 * Implements a PCG32 generator and forwards the static Random calls to the one held by the current
 * engine. Integer and float draws both take their bits from NextUInt, so they advance one shared
 * sequence and their order affects later results.
 */
#include "engine/Random.h"

#include "engine/Engine.h"

namespace engine {

// PCG32 (XSH RR): small, fast and fully specified, so a seed gives the same sequence everywhere.
void RandomGenerator::Seed(std::uint64_t seed) {
    state = 0;
    // The increment must be odd for the full period; seed 5 gives 11.
    inc = (seed << 1u) | 1u;
    NextUInt();
    state += seed;
    NextUInt();
}

std::uint32_t RandomGenerator::NextUInt() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // When rot is 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    // For a span of 10 the limit is 4294967290: the six values from there up are drawn again, so
    // one call may advance the sequence more than once.
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

float RandomGenerator::Value() {
    // A float holds 24 bits exactly, and dividing by 16777215 makes 1 reachable.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

void Random::InitState(std::uint64_t seed) {
    Engine::Current().random.Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return Engine::Current().random.Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return Engine::Current().random.Range(minInclusive, maxInclusive);
}
float Random::Value() {
    return Engine::Current().random.Value();
}

} // namespace engine
