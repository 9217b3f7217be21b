// How the simulated ad networks behave: whether requests are filled, how long loads and ads take, what the
// networks are configured with, and on which thread their callbacks are raised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/PrimaryAdNetwork.h"

namespace platform::ads {

enum class AdFill { Always, Never, Random };

enum class CallbackThreading {
    WorkerThread, // raised on a thread of the networks' own, as a real SDK's may be
    Inline,       // raised on the thread that pumps: for builds without threads
};

struct SimulatedAdSettings {
    AdFill fill = AdFill::Always;
    // Random: the share of requests that are filled, drawn from a generator seeded with `seed` in the order
    // the requests are made on the main thread.
    double fillRatio = 0.5;
    std::uint64_t seed = 1;
    // Seconds from a load request to its ad being ready or refused; a shown video placement refills as long.
    double loadLatency = 0.5;
    double interstitialSeconds = 3;
    double rewardedVideoSeconds = 5;
    CallbackThreading threading = CallbackThreading::WorkerThread;

    // As configured with the networks: the video network's placements besides its default one, the id it
    // reports for the default one, and what the primary network's rewarded unit reports when a video is
    // watched to the end.
    std::vector<std::string> videoPlacements;
    std::string defaultPlacementId = "default";
    Reward reward{"", 1};
};

// Throws std::invalid_argument naming the first value out of range.
void Validate(const SimulatedAdSettings& settings);

} // namespace platform::ads
