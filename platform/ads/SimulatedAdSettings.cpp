#include "platform/ads/SimulatedAdSettings.h"

#include <cmath>
#include <stdexcept>

namespace platform::ads {

void Validate(const SimulatedAdSettings& settings) {
    auto require = [](bool ok, const char* what) {
        if (!ok) {
            throw std::invalid_argument(what);
        }
    };
    require(settings.fillRatio >= 0 && settings.fillRatio <= 1, "the fill ratio must be from 0 to 1");
    require(std::isfinite(settings.loadLatency) && settings.loadLatency >= 0,
            "the load latency must be zero or more seconds");
    require(std::isfinite(settings.interstitialSeconds) && settings.interstitialSeconds > 0,
            "an interstitial must last more than zero seconds");
    require(std::isfinite(settings.rewardedVideoSeconds) && settings.rewardedVideoSeconds > 0,
            "a rewarded video must last more than zero seconds");
}

} // namespace platform::ads
