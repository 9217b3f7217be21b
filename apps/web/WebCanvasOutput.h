// Draws each frame with the GLES renderer into the page's WebGL 2 canvas and reads back the frame just drawn.
// The canvas's drawing buffer follows its size on the page times the device pixel ratio, and the engine's
// screen follows the drawing buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/GlesRenderer.h"

namespace web {

class WebCanvasOutput final : public engine::FrameOutput {
public:
    // The CSS selector of the canvas, e.g. "#canvas".
    explicit WebCanvasOutput(const char* canvas) : canvas(canvas) {}

    // Makes the WebGL 2 context current. False with `error` set when the browser has no WebGL 2.
    bool Initialise(std::string& error);
    // The drawing buffer's size in device pixels, as of the last resize.
    int Width() const { return width; }
    int Height() const { return height; }

    // The page's layout changed (a resize, a turn of the phone): the drawing buffer follows before the next
    // frame is drawn.
    void PageResized() { resized = true; }

    void Render(engine::Engine& engine) override;
    bool ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override;

private:
    // The canvas's size on the page times the device pixel ratio; the drawing buffer is resized to it.
    void FollowPageSize();

    const char* canvas;
    engine::RenderList list;
    engine::GlesRenderer renderer;
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    bool drawn = false;
    bool resized = true;
};

} // namespace web
