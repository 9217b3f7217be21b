// What the game asks of the device it runs on: which platform this is, where its files go, opening a web page
// in the system browser, and the default vibration.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class Platform { LinuxDesktop, Web, Android, Headless };

const char* PlatformName(Platform platform);

class Device {
public:
    virtual ~Device() = default;

    // The device game code reaches through the static calls, held by the current services (the running
    // engine's); the application sets it at start-up. The caller keeps ownership; nullptr clears it.
    static void SetCurrent(Device* device);
    static Device* Current();
    // Whether the current device runs on `platform`; false when no device is set.
    static bool IsRunningOn(Platform platform);

    virtual Platform RunningPlatform() const = 0;
    // Folder for files that must survive (preferences, analytics); it exists once the device is made.
    virtual const std::string& UserDataFolder() const = 0;
    // Folder for files the system may clear (screenshots); it exists once the device is made.
    virtual const std::string& TemporaryCacheFolder() const = 0;
    // Opens an http or https URL in the system browser. Anything else is refused and reported; false when
    // refused or when the browser could not be started.
    virtual bool OpenURL(std::string_view url) = 0;
    // The device's default short vibration; does nothing where there is no vibrator.
    virtual void Vibrate() = 0;
};

} // namespace platform
