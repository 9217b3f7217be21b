// The simulated advertising of a run: both ad networks and the push client, made by the application with its
// settings. The application calls Pump once a frame on the main thread with the engine's real time: the
// events that have come due change the networks' state there and are then raised on the callback thread, and
// Pump returns once all are raised, so that what the handlers post reaches the main thread at the same frame
// on every run.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ads/AdFillDecider.h"
#include "platform/ads/AdSchedule.h"
#include "platform/ads/SdkCallbackThread.h"
#include "platform/ads/SimulatedAdContext.h"
#include "platform/ads/SimulatedAdSettings.h"
#include "platform/ads/SimulatedPrimaryAdNetwork.h"
#include "platform/ads/SimulatedPushMessaging.h"
#include "platform/ads/SimulatedVideoAdNetwork.h"

namespace platform::ads {

class SimulatedAds {
public:
    // Throws std::invalid_argument for settings out of range.
    explicit SimulatedAds(SimulatedAdSettings settings);
    // Stops the callback thread; events still pending are dropped unraised.
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    SimulatedPrimaryAdNetwork& Primary() { return *primary; }
    SimulatedVideoAdNetwork& Video() { return *video; }
    SimulatedPushMessaging& Push() { return *push; }
    // Where a session recording taps the fill decisions and a replay feeds them back.
    AdFillDecider& Fill() { return fill; }

    // Main thread. Moves the networks' clock to `now` and delivers every event due by then. Rethrows the
    // first exception a handler threw, after the other events have been raised.
    void Pump(double now);

    double Now() const { return schedule.Now(); }
    std::size_t PendingEvents() const { return schedule.Pending(); }
    // The thread the callbacks come from; the default id in inline mode (they come from Pump's caller).
    std::thread::id CallbackThreadId() const { return callbacks.Id(); }
    const SimulatedAdSettings& Settings() const { return settings; }

private:
    void RaiseBatch();

    SimulatedAdSettings settings;
    AdSchedule schedule;
    AdFillDecider fill;
    std::unique_ptr<SimulatedPrimaryAdNetwork> primary;
    std::unique_ptr<SimulatedVideoAdNetwork> video;
    std::unique_ptr<SimulatedPushMessaging> push;
    std::vector<AdSchedule::Event> batch;
    std::function<void()> raiseBatch;
    SdkCallbackThread callbacks; // last: stopped before anything it could reach goes
};

} // namespace platform::ads
