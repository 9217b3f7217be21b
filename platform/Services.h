// The platform services one running game uses, held in one place: whoever runs the game owns a Services (the
// engine does, one per engine) and makes it current; the static fronts (Preferences, Analytics,
// Device::Current, PrimaryAdNetwork::Current, ...) read the current one. Two engines in one process so share
// none of them. The owner of each service keeps ownership; these are plain pointers into it.
#pragma once

namespace platform {

class AnalyticsLogger;
class AndroidBridge;
class Device;
class PreferenceStore;
namespace ads {
class AdPresenter;
class PrimaryAdNetwork;
class PushMessaging;
class VideoAdNetwork;
} // namespace ads

struct Services {
    PreferenceStore* store = nullptr;
    AnalyticsLogger* analytics = nullptr;
    Device* device = nullptr;
    ads::PrimaryAdNetwork* primaryAds = nullptr;
    ads::VideoAdNetwork* videoAds = nullptr;
    ads::PushMessaging* push = nullptr;
    ads::AdPresenter* adPresenter = nullptr;
    AndroidBridge* androidBridge = nullptr;

    // The services the fronts read; null when nothing holds any (no engine is running).
    static Services* Current() { return current; }
    // The current services for a front's SetCurrent; throws std::logic_error naming `front` when there are
    // none, since a service set then would belong to no one.
    static Services& ForSetting(const char* front);
    // Makes `services` (or none) current and gives back the ones current before: for the engine, which makes
    // its own current as it makes itself current.
    static Services* Exchange(Services* services) {
        Services* before = current;
        current = services;
        return before;
    }

private:
    // Not thread-safe: read and written on the main thread only.
    inline static Services* current = nullptr;
};

// Holds a Services of its own and makes it current for its life, the ones before it current again after: for
// code below the engine that uses the static fronts with no engine running (the platform's own tests).
class ServicesScope {
public:
    ServicesScope() : previous(Services::Exchange(&services)) {}
    ~ServicesScope() {
        if (Services::Current() == &services) {
            Services::Exchange(previous);
        }
    }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

    Services services;

private:
    Services* previous;
};

} // namespace platform
