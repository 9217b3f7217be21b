// What the simulated networks share: their settings, the schedule of the events they have promised and the
// fill decisions. Owned by SimulatedAds, which outlives the networks.
#pragma once

#include "platform/ads/AdFillDecider.h"
#include "platform/ads/AdSchedule.h"
#include "platform/ads/SimulatedAdSettings.h"

namespace platform::ads {

struct SimulatedAdContext {
    const SimulatedAdSettings& settings;
    AdSchedule& schedule;
    AdFillDecider& fill;
};

// The reason a simulated network gives for a request it does not fill.
inline constexpr const char* NO_FILL = "No fill";

} // namespace platform::ads
