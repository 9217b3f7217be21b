/*
 * Queues each delivered token or message with no delay as its own copy, tied to `alive`, and
 * raises the matching event when the schedule runs it.
 */
#include "platform/ads/SimulatedPushMessaging.h"

#include <utility>

namespace platform::ads {

void SimulatedPushMessaging::DeliverToken(std::string token) {
    schedule.After(0, alive, {}, [this, token = std::move(token)] { tokenReceived.Raise(token); });
}

void SimulatedPushMessaging::DeliverMessage(PushMessage message) {
    schedule.After(0, alive, {}, [this, message = std::move(message)] { messageReceived.Raise(message); });
}

} // namespace platform::ads
