/*
 * Ties the headless screen and the screenshot to the engine's offscreen output by naming that type
 * directly; WriteScreenshotThrough does the drawing and writing for it.
 */
#include "apps/runner/Screenshot.h"

#include "apps/runner/ScreenshotFile.h"
#include "engine/render/backends/gles/OffscreenFrameOutput.h"

namespace runner {

std::unique_ptr<engine::FrameOutput> MakeOffscreenOutput() {
    return std::make_unique<engine::OffscreenFrameOutput>();
}

bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error,
                     const std::vector<std::string>& ownFolders) {
    return WriteScreenshotThrough<engine::OffscreenFrameOutput>(engine, path, error, ownFolders);
}

} // namespace runner
