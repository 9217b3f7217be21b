// What both builds of the screenshot share: the picture is drawn through the engine's own offscreen output
// when it has one, since EGL hands every context in the process the same display and ending one context's
// display ends the others' (a second output beside the engine's would break it); otherwise through one made
// for the shot. Output is the build's offscreen frame output, with Capture(engine, w, h, rgb, error).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PngEncoder.h"

namespace runner {

template <class Output>
bool WriteScreenshotThrough(engine::Engine& engine, const std::string& path, std::string& error,
                            const std::vector<std::string>& ownFolders) {
    std::unique_ptr<Output> own;
    auto* output = dynamic_cast<Output*>(engine.output);
    if (output == nullptr) {
        own = std::make_unique<Output>();
        output = own.get();
    }
    std::vector<std::uint8_t> rgb;
    const int width = engine.screen.width;
    const int height = engine.screen.height;
    if (!output->Capture(engine, width, height, rgb, error)) {
        return false;
    }
    if (!engine::WritePngFile(path, width, height, 3, rgb, ownFolders)) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

} // namespace runner
