// Draws each frame with the GLES renderer into the page's WebGL 2 canvas (a frame that shows just what the
// last one showed is left on screen) and reads back the frame just drawn.
// The canvas's drawing buffer follows its size on the page times a pixel ratio: the device's, at most
// MAX_PIXEL_RATIO, and lowered while frames take too long (a weak phone drawing in software holds its frame
// rate at fewer pixels), raised again once they are quick. The engine's screen follows the drawing buffer.
#pragma once

#include <array>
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
    // Initialise in two parts, for a start spread over several of the page's tasks: the context, then the
    // renderer's programs and buffers on it.
    bool CreateContext(std::string& error);
    bool InitialiseRenderer(std::string& error);
    // The drawing buffer's size in pixels, as of the last resize.
    int Width() const { return width; }
    int Height() const { return height; }
    // The canvas's size on the page in CSS pixels, as of the last resize.
    double CssWidth() const { return cssWidth; }
    double CssHeight() const { return cssHeight; }

    // Above this, more pixels cost more than they show on a phone's screen.
    static constexpr double MAX_PIXEL_RATIO = 2.0;
    // Below this device pixel ratio the canvas is multisampled.
    static constexpr double MULTISAMPLE_BELOW_PIXEL_RATIO = 1.5;
    // The lowest share of that ratio the frame time may bring the drawing buffer to.
    static constexpr double MIN_SCALE = 0.4;
    // Frames are measured over windows of this many; a slow window lowers the scale, a run of quick ones
    // raises it.
    static constexpr int WINDOW_FRAMES = 20;
    // Median frame intervals (ms) of a window that count as slow (under about 34 frames a second) and as
    // quick (over about 42); the median leaves out the odd long frame of a scene's start.
    static constexpr double SLOW_FRAME_MS = 29.0;
    static constexpr double QUICK_FRAME_MS = 24.0;
    // Quick windows in a row before the scale goes up again.
    static constexpr int QUICK_WINDOWS_TO_RAISE = 6;

    // The page's layout changed (a resize, a turn of the phone): the drawing buffer follows before the next
    // frame is drawn.
    void PageResized() { resized = true; }

    void Render(engine::Engine& engine) override;
    bool ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override;

private:
    // The canvas's size on the page times the pixel ratio; the drawing buffer is resized to it.
    void FollowPageSize();
    // Measures the time since the last frame; changes the scale (and asks for a resize) when a window ends.
    void MeasureFrame();

    const char* canvas;
    engine::RenderList list;
    engine::GlesRenderer renderer;
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    double cssWidth = 0;
    double cssHeight = 0;
    double scale = 1.0;
    double lastFrameMs = 0;
    std::array<double, WINDOW_FRAMES> intervals{};
    int windowFrames = 0;
    int quickWindows = 0;
    // Draws the list collected last.
    void Draw();

    bool drawn = false;
    bool resized = true;
    // What is on screen: the fingerprint of the list it was drawn from, and the drawing buffer's size then.
    std::uint64_t shownFingerprint = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    bool drawnThisFrame = false;
};

} // namespace web
