/*
 * Keeps no state of its own: the device pointer lives in the services record, so the static calls
 * answer for whichever services are current.
 */
#include "platform/Device.h"

#include "platform/Services.h"

namespace platform {

const char* PlatformName(Platform platform) {
    switch (platform) {
    case Platform::LinuxDesktop:
        return "LinuxDesktop";
    case Platform::Web:
        return "Web";
    case Platform::Android:
        return "Android";
    case Platform::Headless:
        return "Headless";
    }
    return "Unknown";
}

void Device::SetCurrent(Device* device) {
    Services::ForSetting("Device::SetCurrent").device = device;
}
Device* Device::Current() {
    const Services* services = Services::Current();
    // With no current services this yields nullptr, which IsRunningOn turns into false for every
    // platform.
    return services != nullptr ? services->device : nullptr;
}
bool Device::IsRunningOn(Platform platform) {
    const Device* device = Current();
    return device != nullptr && device->RunningPlatform() == platform;
}

} // namespace platform
