#include "apps/runner/Screenshot.h"

#include <cstdint>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"
#include "engine/render/backends/gles/PngFile.h"

namespace runner {

bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    engine::EglOffscreenContext context;
    if (!context.Create(error)) {
        return false;
    }
    engine::GlesFramebuffer target;
    engine::GlesRenderer renderer;
    if (!target.Create(SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, error) || !renderer.Initialise(error)) {
        return false;
    }
    engine::RenderList list;
    list.Collect(engine, static_cast<float>(SCREENSHOT_WIDTH) / static_cast<float>(SCREENSHOT_HEIGHT));
    target.Bind();
    renderer.Draw(list, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT);
    std::vector<std::uint8_t> rgb;
    target.ReadRgb24(rgb);
    if (!engine::WritePngRgb24(path, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, rgb)) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

} // namespace runner
