// The device in a browser page: the folders of the page's file system (as on the desktop, under the data
// folder it is given), URLs opened in a new tab, no vibrator.
#pragma once

#include <string>

#include "platform/DesktopDevice.h"

namespace platform {

class WebDevice final : public Device {
public:
    // `settings.dataFolder` is where the page keeps its files (in browser storage); the platform is the web.
    explicit WebDevice(DesktopDeviceSettings settings);

    Platform RunningPlatform() const override { return Platform::Web; }
    const std::string& UserDataFolder() const override { return folders.UserDataFolder(); }
    const std::string& TemporaryCacheFolder() const override { return folders.TemporaryCacheFolder(); }
    // Only http(s) URLs, as on the desktop; opened with no link back to the game's page.
    bool OpenURL(std::string_view url) override;
    void Vibrate() override {}

private:
    DesktopDevice folders;
    ErrorSink errorSink;
};

} // namespace platform
