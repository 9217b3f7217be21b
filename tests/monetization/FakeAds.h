// The three ad services as test doubles, made the current engine's. A fixture lists it after its engine
// fixture and shuts the engine down in its own destructor, so that the engine is done with them before
// they go.
#pragma once

#include "platform/ads/FakeAdNetworks.h"

namespace monetizationtest {

struct FakeAds {
    FakeAds() { Set(&primary, &video, &push); }
    FakeAds(const FakeAds&) = delete;
    FakeAds& operator=(const FakeAds&) = delete;

    static void Set(platform::ads::PrimaryAdNetwork* p, platform::ads::VideoAdNetwork* v,
                    platform::ads::PushMessaging* m) {
        platform::ads::PrimaryAdNetwork::SetCurrent(p);
        platform::ads::VideoAdNetwork::SetCurrent(v);
        platform::ads::PushMessaging::SetCurrent(m);
    }

    platform::ads::FakePrimaryAdNetwork primary;
    platform::ads::FakeVideoAdNetwork video;
    platform::ads::FakePushMessaging push;
};

} // namespace monetizationtest
