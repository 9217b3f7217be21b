/*
 * Sorts each URL into opened or refused, as UrlRefusal decides, and starts no browser; each list
 * keeps the order of the calls for tests to check.
 */
#include "platform/FakeDevice.h"

#include <utility>

#include "platform/UrlPolicy.h"

namespace platform {

FakeDevice::FakeDevice(Platform runningPlatform, std::string userDataFolder, std::string temporaryCacheFolder)
    : platform(runningPlatform), userData(std::move(userDataFolder)),
      temporaryCache(std::move(temporaryCacheFolder)) {}

bool FakeDevice::OpenURL(std::string_view url) {
    if (UrlRefusal(url)) {
        refused.emplace_back(url);
        return false;
    }
    opened.emplace_back(url);
    return true;
}

} // namespace platform
