// Whether the next ad request is filled: always, never, or at random with a given ratio from a seeded
// generator, so that a run with the same seed and the same requests gets the same ads. Each network has its
// own fill; the generator, the recording and the replay are shared, so the decisions of both networks form
// one sequence in the order they were asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>

#include "platform/ads/SimulatedAdSettings.h"

namespace platform::ads {

class AdFillDecider {
public:
    AdFillDecider(AdFills fill, double ratio, std::uint64_t seed);

    // Main thread: the draws must come in the same order on every run.
    bool Next(AdNetwork network);

    // A session recording is told of every decision; a replay hands the recorded ones back in place of the
    // draws, in the same order. Either may be empty.
    void SetObserver(std::function<void(bool filled)> o) { observer = std::move(o); }
    void SetSource(std::function<bool()> s) { source = std::move(s); }

private:
    bool Draw(AdFill fill);

    std::function<void(bool)> observer;
    std::function<bool()> source;
    AdFills fill;
    double ratio;
    std::mt19937_64 generator;
};

} // namespace platform::ads
