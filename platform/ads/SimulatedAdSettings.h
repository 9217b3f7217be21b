// How the simulated ad networks behave: whether requests are filled, how long loads and ads take, what the
// networks are configured with, and on which thread their callbacks are raised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/PrimaryAdNetwork.h"

namespace platform::ads {

enum class AdFill { Always, Never, Random };

// The two simulated networks, each with a fill of its own.
enum class AdNetwork { Primary, Video };

// Whether each network fills its requests. One fill stands for both networks.
struct AdFills {
    AdFill primary = AdFill::Always;
    AdFill video = AdFill::Always;

    constexpr AdFills(AdFill both = AdFill::Always) : primary(both), video(both) {}
    constexpr AdFills(AdFill primaryFill, AdFill videoFill) : primary(primaryFill), video(videoFill) {}
    constexpr AdFill Of(AdNetwork network) const { return network == AdNetwork::Primary ? primary : video; }
    bool operator==(const AdFills&) const = default;
};

// The fills as --ads and a recording write them: "always", "never" or "random" for both networks alike, or
// "primary=F,video=F" with each network named at most once and an unnamed one filling always. Parse throws
// std::invalid_argument naming the part that is wrong.
AdFills ParseAdFills(std::string_view text);
std::string FormatAdFills(const AdFills& fills);

// The longest reward type a simulated rewarded unit is configured with.
inline constexpr std::size_t MAX_REWARD_TYPE = 32;

// A reward as --ad-reward and a recording write it: TYPE:AMOUNT, the type printable without spaces and at
// most MAX_REWARD_TYPE long, the amount a finite number of zero or more. Parse throws std::invalid_argument
// naming what is wrong; Format writes the amount so that it reads back to the same bits.
Reward ParseAdReward(std::string_view text);
std::string FormatAdReward(const Reward& reward);

enum class CallbackThreading {
    WorkerThread, // raised on a thread of the networks' own, as a real SDK's may be
    Inline,       // raised on the thread that pumps: for builds without threads
};

struct SimulatedAdSettings {
    AdFills fill;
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
