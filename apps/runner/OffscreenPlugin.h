// The offscreen drawing of headless runs as a library loaded only when a run first reads the screen back
// (a screenshot, the game's picture button, a level preview), so that runs without pictures never load
// EGL and OpenGL ES. The program and the library are built together; the functions use C names only so
// that they can be looked up by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
class FrameOutput;
} // namespace engine

namespace runner {

// Its file name, looked for beside the program first.
inline constexpr const char* OFFSCREEN_PLUGIN_FILE = "libringfall_offscreen.so";

extern "C" {
// A new engine::OffscreenFrameOutput; freed with RingfallOffscreenFree.
using OffscreenMakeFn = engine::FrameOutput* (*)();
using OffscreenFreeFn = void (*)(engine::FrameOutput* output);
// OffscreenFrameOutput::Capture on an output the library made.
using OffscreenCaptureFn = bool (*)(engine::FrameOutput* output, engine::Engine& engine, int width,
                                    int height, std::vector<std::uint8_t>& rgb, std::string& error);
}

} // namespace runner
