// Whether the next ad request is filled: always, never, or at random with a given ratio from a seeded
// generator, so that a run with the same seed and the same requests gets the same ads.
#pragma once

#include <cstdint>
#include <random>

#include "platform/ads/SimulatedAdSettings.h"

namespace platform::ads {

class AdFillDecider {
public:
    AdFillDecider(AdFill fill, double ratio, std::uint64_t seed);

    // Main thread: the draws must come in the same order on every run.
    bool Next();

private:
    AdFill fill;
    double ratio;
    std::mt19937_64 generator;
};

} // namespace platform::ads
