// The command line: any arguments (NUL bytes split the input into them) are options or a UsageError, and
// options that parse are within the limits a run is held to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/host/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    host::Options options;
    try {
        options = host::ParseOptions(args);
    } catch (const host::UsageError&) {
        return 0;
    }
    const auto limit = options.FrameLimit();
    if ((limit && (*limit < 1 || *limit > host::MAX_FRAMES)) || host::FpsRefusal(options.fps) ||
        host::ScreenRefusal(options.screenWidth, options.screenHeight) || options.adLatency < 0) {
        std::abort();
    }
    return 0;
}
