// The three ad services as test doubles, made the current ones for a test's life. A fixture lists it after
// its engine fixture, so that the engine has shut down before the services go.
#pragma once

#include "platform/ads/FakeAdNetworks.h"

namespace monetizationtest {

struct FakeAds {
    FakeAds() { Set(&primary, &video, &push); }
    ~FakeAds() { Set(nullptr, nullptr, nullptr); }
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
