// The process-wide current ad networks and push client, set by the application at start-up.
#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/PushMessaging.h"
#include "platform/ads/VideoAdNetwork.h"

namespace platform::ads {

namespace {
PrimaryAdNetwork* currentPrimary = nullptr;
VideoAdNetwork* currentVideo = nullptr;
PushMessaging* currentPush = nullptr;
} // namespace

void PrimaryAdNetwork::SetCurrent(PrimaryAdNetwork* network) {
    currentPrimary = network;
}
PrimaryAdNetwork* PrimaryAdNetwork::Current() {
    return currentPrimary;
}

void VideoAdNetwork::SetCurrent(VideoAdNetwork* network) {
    currentVideo = network;
}
VideoAdNetwork* VideoAdNetwork::Current() {
    return currentVideo;
}

void PushMessaging::SetCurrent(PushMessaging* client) {
    currentPush = client;
}
PushMessaging* PushMessaging::Current() {
    return currentPush;
}

} // namespace platform::ads
