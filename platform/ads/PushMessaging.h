// The push-messaging client: it tells of the device's registration token and of messages received. Its events
// may be raised from any thread.
#pragma once

#include <string>

#include "platform/ads/SdkEvent.h"

namespace platform::ads {

struct PushMessage {
    std::string from; // the sender
    std::string body;
};

class PushMessaging {
public:
    virtual ~PushMessaging() = default;

    // A secret of the device: handlers must not log or show it.
    SdkEvent<std::string> tokenReceived;
    SdkEvent<PushMessage> messageReceived;

    static void SetCurrent(PushMessaging* client);
    static PushMessaging* Current();
};

} // namespace platform::ads
