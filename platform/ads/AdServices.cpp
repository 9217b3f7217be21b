// The current ad networks and push client: the current services' (the running engine's), set by the
// application at start-up.
#include "platform/Services.h"
#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/PushMessaging.h"
#include "platform/ads/VideoAdNetwork.h"

namespace platform::ads {

// Written into whichever services are current at the time of the call; networks set under one
// Services are not seen while another is current. With none current it throws, for nullptr as
// well, and the message starts with the name passed here.
void PrimaryAdNetwork::SetCurrent(PrimaryAdNetwork* network) {
    Services::ForSetting("PrimaryAdNetwork::SetCurrent").primaryAds = network;
}
PrimaryAdNetwork* PrimaryAdNetwork::Current() {
    const Services* services = Services::Current();
    // Callers must expect null both when no services are current and when no network was set in
    // them.
    return services != nullptr ? services->primaryAds : nullptr;
}

void VideoAdNetwork::SetCurrent(VideoAdNetwork* network) {
    Services::ForSetting("VideoAdNetwork::SetCurrent").videoAds = network;
}
VideoAdNetwork* VideoAdNetwork::Current() {
    const Services* services = Services::Current();
    return services != nullptr ? services->videoAds : nullptr;
}

void PushMessaging::SetCurrent(PushMessaging* client) {
    Services::ForSetting("PushMessaging::SetCurrent").push = client;
}
PushMessaging* PushMessaging::Current() {
    const Services* services = Services::Current();
    return services != nullptr ? services->push : nullptr;
}

} // namespace platform::ads
