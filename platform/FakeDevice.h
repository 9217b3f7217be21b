// The device's test double: the platform and folders it is given (used as they are; the test makes them),
// and a record of the URLs opened and the vibrations asked for. It refuses the URLs the real device refuses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace platform {

class FakeDevice final : public Device {
public:
    FakeDevice(Platform platform, std::string userDataFolder, std::string temporaryCacheFolder);

    Platform RunningPlatform() const override { return platform; }
    const std::string& UserDataFolder() const override { return userData; }
    const std::string& TemporaryCacheFolder() const override { return temporaryCache; }
    bool OpenURL(std::string_view url) override;
    void Vibrate() override { ++vibrations; }

    const std::vector<std::string>& OpenedUrls() const { return opened; }
    const std::vector<std::string>& RefusedUrls() const { return refused; }
    std::size_t VibrationCount() const { return vibrations; }

    Platform platform;

private:
    std::string userData;
    std::string temporaryCache;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
    std::size_t vibrations = 0;
};

} // namespace platform
