// Whether the next ad request is filled: always, never, or at random with a given ratio from a seeded
// generator, so that a run with the same seed and the same requests gets the same ads.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>

#include "platform/ads/SimulatedAdSettings.h"

namespace platform::ads {

class AdFillDecider {
public:
    AdFillDecider(AdFill fill, double ratio, std::uint64_t seed);

    // Main thread: the draws must come in the same order on every run.
    bool Next();

    // A session recording is told of every decision; a replay hands the recorded ones back in place of the
    // draws, in the same order. Either may be empty.
    void SetObserver(std::function<void(bool filled)> o) { observer = std::move(o); }
    void SetSource(std::function<bool()> s) { source = std::move(s); }

private:
    bool Draw();

    std::function<void(bool)> observer;
    std::function<bool()> source;
    AdFill fill;
    double ratio;
    std::mt19937_64 generator;
};

} // namespace platform::ads
