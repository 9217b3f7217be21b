#include "platform/web/WebDevice.h"

#include <emscripten.h>
#include <utility>

#include "platform/UrlPolicy.h"

namespace platform {

namespace {

// clang-format off
// With noopener the browser hands back no window even when it opened one: only an exception is a refusal.
EM_JS(int, OpenInNewTab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

DesktopDeviceSettings ForWeb(DesktopDeviceSettings settings) {
    settings.platform = Platform::Web;
    return settings;
}

} // namespace

WebDevice::WebDevice(DesktopDeviceSettings settings)
    : folders(ForWeb(settings)), errorSink(std::move(settings.errorSink)) {}

bool WebDevice::OpenURL(std::string_view url) {
    if (const auto refusal = UrlRefusal(url)) {
        if (errorSink) {
            errorSink("device: refused to open URL " + QuoteForLog(url) + ": " + *refusal);
        }
        return false;
    }
    if (OpenInNewTab(std::string(url).c_str()) == 0) {
        if (errorSink) {
            errorSink("device: the browser refused to open URL " + QuoteForLog(url));
        }
        return false;
    }
    return true;
}

} // namespace platform
