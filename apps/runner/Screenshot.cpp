#include "apps/runner/Screenshot.h"

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/PngEncoder.h"
#include "engine/render/backends/gles/OffscreenFrameOutput.h"

namespace runner {

std::unique_ptr<engine::FrameOutput> MakeOffscreenOutput() {
    return std::make_unique<engine::OffscreenFrameOutput>();
}

bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    // EGL hands every context in the process the same display, and ending one context's display ends the
    // others': a second offscreen output beside the engine's would break it.
    std::unique_ptr<engine::OffscreenFrameOutput> own;
    auto* output = dynamic_cast<engine::OffscreenFrameOutput*>(engine.output);
    if (output == nullptr) {
        own = std::make_unique<engine::OffscreenFrameOutput>();
        output = own.get();
    }
    std::vector<std::uint8_t> rgb;
    const int width = engine.screen.width;
    const int height = engine.screen.height;
    if (!output->Capture(engine, width, height, rgb, error)) {
        return false;
    }
    if (!engine::WritePngFile(path, width, height, 3, rgb)) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

} // namespace runner
