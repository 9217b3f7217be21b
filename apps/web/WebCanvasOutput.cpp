#include "apps/web/WebCanvasOutput.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include "engine/render/backends/gles/GlesFramebuffer.h"

namespace web {

namespace {

// The page's safe-area insets (its env(safe-area-inset-*), measured on a hidden probe the page keeps for it)
// in CSS pixels: top, right, bottom, left; zeros where the page has no probe.
// clang-format off
EM_JS(void, ReadSafeAreaInsets, (double* out), {
    var probe = document.getElementById("ringfall-safe-area");
    var style = probe ? getComputedStyle(probe) : null;
    var sides = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"];
    for (var i = 0; i < 4; ++i) {
        HEAPF64[(out >> 3) + i] = style ? (parseFloat(style[sides[i]]) || 0) : 0;
    }
});
// clang-format on

} // namespace

bool WebCanvasOutput::Initialise(std::string& error) {
    return CreateContext(error) && InitialiseRenderer(error);
}

bool WebCanvasOutput::CreateContext(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    // Multisampling where pixels are large; at a device pixel ratio of 1.5 and above (most phones) it costs
    // more than it shows: a phone drawing in software pays for it in the context's making, every frame and
    // every composition of the canvas.
    attributes.antialias =
        emscripten_get_device_pixel_ratio() < MULTISAMPLE_BELOW_PIXEL_RATIO ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The renderer asks for no extension: enabling every one the browser offers costs the start tens of
    // milliseconds on a phone.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        error = "Ringfall needs WebGL 2, which this browser does not offer (or has turned off). Try it in an "
                "up-to-date browser, with hardware acceleration on.";
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL 2 context cannot be made current";
        return false;
    }
    FollowPageSize();
    return true;
}

bool WebCanvasOutput::InitialiseRenderer(std::string& error) {
    return renderer.Initialise(error);
}

void WebCanvasOutput::FollowPageSize() {
    if (emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), MAX_PIXEL_RATIO) * scale;
    const int w = static_cast<int>(std::lround(cssWidth * ratio));
    const int h = static_cast<int>(std::lround(cssHeight * ratio));
    if (w != width || h != height) {
        width = w;
        height = h;
        emscripten_set_canvas_element_size(canvas, w, h);
    }
}

void WebCanvasOutput::MeasureFrame() {
    const double now = emscripten_get_now();
    const double interval = lastFrameMs > 0 ? now - lastFrameMs : 0;
    lastFrameMs = now;
    // A tab coming back from the background, or a stop in the debugger, says nothing about drawing.
    if (interval <= 0 || interval > 250) {
        return;
    }
    intervals[static_cast<std::size_t>(windowFrames)] = interval;
    if (++windowFrames < WINDOW_FRAMES) {
        return;
    }
    windowFrames = 0;
    auto middle = intervals.begin() + WINDOW_FRAMES / 2;
    std::nth_element(intervals.begin(), middle, intervals.end());
    const double median = *middle;
    double next = scale;
    if (median > SLOW_FRAME_MS) {
        quickWindows = 0;
        // Pixels drawn go with the square of the scale: aim at the time a quick frame takes.
        next = std::max(MIN_SCALE, scale * std::max(0.7, std::sqrt(QUICK_FRAME_MS / median)));
    } else if (median < QUICK_FRAME_MS && scale < 1.0 && ++quickWindows >= QUICK_WINDOWS_TO_RAISE) {
        quickWindows = 0;
        next = std::min(1.0, scale * 1.15);
    }
    if (next != scale) {
        scale = next;
        resized = true;
    }
}

void WebCanvasOutput::Render(engine::Engine& engine) {
    MeasureFrame();
    if (resized) {
        resized = false;
        FollowPageSize();
    }
    drawn = width > 0 && height > 0;
    if (!drawn) {
        return;
    }
    engine.screen.width = width;
    engine.screen.height = height;
    // A CSS pixel is the web's density-independent pixel, and the insets come in CSS pixels too; the drawing
    // buffer holds however many pixels a CSS pixel the frame rate allows.
    const double ratio = cssWidth > 0 ? static_cast<double>(width) / cssWidth : 1.0;
    double insets[4] = {0, 0, 0, 0};
    ReadSafeAreaInsets(insets);
    engine.screen.density = static_cast<float>(ratio);
    engine.screen.safeArea = {static_cast<float>(insets[0] * ratio), static_cast<float>(insets[1] * ratio),
                              static_cast<float>(insets[2] * ratio), static_cast<float>(insets[3] * ratio)};
    // The canvases take it at once, so that this frame is drawn and its buttons are found at the new size.
    engine.ApplyScreen();
    list.Collect(engine, static_cast<float>(width) / static_cast<float>(height));
    // The picture on screen stays while nothing in it changes (a panel waiting for a tap): drawing it again
    // would only make the browser compose the canvas again, which in software costs a phone's main thread
    // most of a frame.
    const std::uint64_t fingerprint = list.Fingerprint();
    drawnThisFrame = fingerprint != shownFingerprint || width != shownWidth || height != shownHeight;
    if (drawnThisFrame) {
        Draw();
        shownFingerprint = fingerprint;
    }
}

void WebCanvasOutput::Draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.Draw(list, width, height);
    shownWidth = width;
    shownHeight = height;
    drawnThisFrame = true;
}

bool WebCanvasOutput::ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                                 std::vector<std::uint8_t>& rgb) {
    if (!drawn || w < 1 || h < 1 || x < 0 || y < 0 || w > engine.screen.width - x ||
        h > engine.screen.height - y) {
        return false;
    }
    // The drawing buffer holds the frame until the browser composites it, after this callback returns; a
    // frame left on screen unchanged is drawn again to be read.
    if (!drawnThisFrame) {
        Draw();
    }
    return engine::ReadPixelsRgb24(0, x, y, w, h, rgba, rgb);
}

} // namespace web
