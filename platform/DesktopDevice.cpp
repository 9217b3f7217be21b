#include "platform/DesktopDevice.h"

#include <utility>

#include "platform/DetachedProcess.h"
#include "platform/Files.h"
#include "platform/UrlPolicy.h"

namespace platform {

DesktopDevice::DesktopDevice(DesktopDeviceSettings settings)
    : platform(settings.platform), folders(ResolveDeviceFolders(settings.dataFolder, settings.environment)),
      urlOpener(std::move(settings.urlOpener)), errorSink(std::move(settings.errorSink)) {
    for (const std::string* folder : {&folders.userData, &folders.temporaryCache}) {
        std::string error;
        Folder made;
        const Folder::Result result = made.Open(*folder, error);
        if (result == Folder::Result::Refused) {
            // Nothing more is made in or beside a folder that is not the user's own; the preference store
            // refuses it in its turn, and its owner says so.
            break;
        }
        if (result == Folder::Result::Failed) {
            Report("device: " + error);
        }
    }
}

bool DesktopDevice::OpenURL(std::string_view url) {
    if (const auto refusal = UrlRefusal(url)) {
        Report("device: refused to open URL " + QuoteForLog(url) + ": " + *refusal);
        return false;
    }
    std::string error;
    if (!StartDetached(urlOpener, {std::string(url)}, error)) {
        Report("device: cannot open URL " + QuoteForLog(url) + ": " + error);
        return false;
    }
    return true;
}

void DesktopDevice::Report(const std::string& message) const {
    if (errorSink) {
        errorSink(message);
    }
}

} // namespace platform
