// The push-messaging client, simulated: tokens and messages handed to it from any thread (tests, the runner)
// are raised from the callback thread at the next pump.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdSchedule.h"
#include "platform/ads/PushMessaging.h"

namespace platform::ads {

class SimulatedPushMessaging final : public PushMessaging {
public:
    explicit SimulatedPushMessaging(AdSchedule& schedule) : schedule(schedule) {}

    // Safe from any thread.
    void DeliverToken(std::string token);
    void DeliverMessage(PushMessage message);

private:
    AdSchedule& schedule;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

} // namespace platform::ads
