// The frame output of runs without a window that still need pictures: it draws nothing frame by frame, but
// reading the screen back draws the scene as it stands (the end-of-frame step sees it exactly as drawn)
// offscreen through EGL at the engine's screen size. The context is made on the first read; where none can
// be made, reads fail and the log says why once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/RenderList.h"

namespace engine {

class EglOffscreenContext;
class GlesFramebuffer;
class GlesRenderer;

class OffscreenFrameOutput final : public FrameOutput {
public:
    OffscreenFrameOutput();
    ~OffscreenFrameOutput() override;
    OffscreenFrameOutput(const OffscreenFrameOutput&) = delete;
    OffscreenFrameOutput& operator=(const OffscreenFrameOutput&) = delete;

    bool ReadScreen(Engine& engine, int x, int y, int w, int h, std::vector<std::uint8_t>& rgb) override;

    // The scene drawn at `width` x `height`, as RGB24 rows from the top down (a picture to save); false with
    // the reason when no offscreen context or framebuffer can be made.
    bool Capture(Engine& engine, int width, int height, std::vector<std::uint8_t>& rgb, std::string& error);

private:
    // Draws the scene into a framebuffer of that size, making what is missing first.
    bool DrawScene(Engine& engine, int width, int height, std::string& error);

    // Declared first so that it goes last: the GL objects below need it current to be deleted.
    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<GlesRenderer> renderer;
    std::unique_ptr<GlesFramebuffer> target;
    RenderList list;
    std::string failure; // why the context could not be made, once it could not
};

} // namespace engine
