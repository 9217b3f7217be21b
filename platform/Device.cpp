#include "platform/Device.h"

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

namespace {
Device* currentDevice = nullptr;
}

void Device::SetCurrent(Device* device) {
    currentDevice = device;
}
Device* Device::Current() {
    return currentDevice;
}
bool Device::IsRunningOn(Platform platform) {
    return currentDevice != nullptr && currentDevice->RunningPlatform() == platform;
}

} // namespace platform
