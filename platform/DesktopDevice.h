// The device on a Linux desktop (and in headless runs): XDG folders, URLs opened with xdg-open, no vibrator.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/Device.h"
#include "platform/DeviceFolders.h"
#include "platform/ErrorSink.h"

namespace platform {

struct DesktopDeviceSettings {
    // What the front door says this run is.
    Platform platform = Platform::LinuxDesktop;
    // When set, all files of the run live in this folder (the cache in its "cache" subfolder).
    std::string dataFolder;
    // The program handed each URL as its only argument; looked up on PATH when it has no slash.
    std::string urlOpener = "xdg-open";
    EnvironmentLookup environment = [](const char* name) -> const char* { return std::getenv(name); };
    ErrorSink errorSink = PrintErrorToStderr;
};

class DesktopDevice final : public Device {
public:
    // Resolves the folders and creates them; a folder that cannot be created is reported.
    explicit DesktopDevice(DesktopDeviceSettings settings = {});

    Platform RunningPlatform() const override { return platform; }
    const std::string& UserDataFolder() const override { return folders.userData; }
    const std::string& TemporaryCacheFolder() const override { return folders.temporaryCache; }
    bool OpenURL(std::string_view url) override;
    void Vibrate() override {}

private:
    void Report(const std::string& message) const;

    Platform platform;
    DeviceFolders folders;
    std::string urlOpener;
    ErrorSink errorSink;
};

} // namespace platform
