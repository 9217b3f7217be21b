// content/config.json: any text is a configuration or a GameConfigError on one short line, and a
// configuration that reads holds only URLs the device would open.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/UrlPolicy.h"
#include "scenes/GameContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ringfall::GameConfig config;
    try {
        config = ringfall::ParseGameConfig(text, "config.json");
    } catch (const ringfall::GameConfigError& e) {
        // The message quotes a bad value shortened, whatever its length.
        if (std::string(e.what()).size() > 1024) {
            std::fprintf(stderr, "a message of %zu bytes: %.2000s\n", std::string(e.what()).size(), e.what());
            std::abort();
        }
        return 0;
    }
    for (const std::string* url : {&config.storeUrl, &config.privacyUrl}) {
        if (platform::UrlRefusal(*url) || url->size() > platform::MAX_URL_LENGTH) {
            std::abort();
        }
    }
    return 0;
}
