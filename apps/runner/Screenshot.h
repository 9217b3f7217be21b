// A picture of the engine's current scene, drawn offscreen (EGL on Mesa) and written as a 24-bit RGB PNG.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace runner {

constexpr int SCREENSHOT_WIDTH = 540;
constexpr int SCREENSHOT_HEIGHT = 960;

// False with `error` set when no offscreen context can be made or the file cannot be written.
bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error);

} // namespace runner
