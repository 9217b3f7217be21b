/*
 * Builds both simulated networks and the push client on one schedule, and delivers its due events
 * once per pump. Pump collects them in `batch`, applies their state changes itself, then has
 * RaiseBatch raise them through `callbacks`. Both threads use `batch` without a lock because Pump
 * waits until RaiseBatch is done.
 */
#include "platform/ads/SimulatedAds.h"

#include <utility>

namespace platform::ads {

namespace {
SimulatedAdSettings Validated(SimulatedAdSettings settings) {
    Validate(settings);
    return settings;
}
} // namespace

// The settings are checked before any other member is built, so a bad value throws before a
// callback thread exists.
SimulatedAds::SimulatedAds(SimulatedAdSettings s)
    : settings(Validated(std::move(s))), fill(settings.fill, settings.fillRatio, settings.seed),
      raiseBatch([this] { RaiseBatch(); }), callbacks(settings.threading) {
    const SimulatedAdContext context{settings, schedule, fill};
    primary = std::make_unique<SimulatedPrimaryAdNetwork>(context);
    video = std::make_unique<SimulatedVideoAdNetwork>(context);
    push = std::make_unique<SimulatedPushMessaging>(schedule);
    batch.reserve(16);
}

SimulatedAds::~SimulatedAds() = default;

void SimulatedAds::Pump(double now) {
    schedule.TakeDue(now, batch);
    if (batch.empty()) {
        return;
    }
    // State first, on the main thread, so that a handler asking the network sees what its event tells of.
    for (const AdSchedule::Event& event : batch) {
        if (event.apply && event.OwnerAlive()) {
            event.apply();
        }
    }
    try {
        callbacks.Run(raiseBatch);
    } catch (...) {
        batch.clear();
        throw;
    }
    batch.clear();
}

void SimulatedAds::RaiseBatch() {
    std::exception_ptr first;
    for (const AdSchedule::Event& event : batch) {
        // Liveness is checked again, since an earlier apply or handler in this batch may have
        // released the owner.
        if (!event.raise || !event.OwnerAlive()) {
            continue;
        }
        try {
            event.raise();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

} // namespace platform::ads
