// Pictures of the engine's scene without a window: the offscreen frame output that lets the game read the
// screen back in headless runs, and the screenshot written as a 24-bit RGB PNG (both drawn through EGL on
// Mesa).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class FrameOutput;
} // namespace engine

namespace runner {

// The headless screen unless --screen says otherwise, and the size of a level preview.
constexpr int SCREENSHOT_WIDTH = 540;
constexpr int SCREENSHOT_HEIGHT = 960;

// A frame output that draws nothing frame by frame; reading the screen back draws the current scene
// offscreen at engine.screen size. Where no EGL display exists, reads fail and the log says so once.
std::unique_ptr<engine::FrameOutput> MakeOffscreenOutput();

// Writes the current scene at the engine's screen size. False with `error` set when no offscreen context
// can be made or the file cannot be written. Draws through the engine's output when that is the offscreen
// one, so one process holds one offscreen context. A link at the path is refused inside `ownFolders`.
bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error,
                     const std::vector<std::string>& ownFolders = {});

} // namespace runner
