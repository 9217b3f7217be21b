// The loadable offscreen drawing (see OffscreenPlugin.h): the engine's EGL frame output behind C names.
#include "apps/runner/OffscreenPlugin.h"

#include "engine/render/backends/gles/OffscreenFrameOutput.h"

extern "C" {

__attribute__((visibility("default"))) engine::FrameOutput* RingfallOffscreenMake() {
    return new engine::OffscreenFrameOutput();
}

__attribute__((visibility("default"))) void RingfallOffscreenFree(engine::FrameOutput* output) {
    delete output;
}

__attribute__((visibility("default"))) bool
RingfallOffscreenCapture(engine::FrameOutput* output, engine::Engine& engine, int width, int height,
                         std::vector<std::uint8_t>& rgb, std::string& error) {
    return static_cast<engine::OffscreenFrameOutput*>(output)->Capture(engine, width, height, rgb, error);
}

} // extern "C"
