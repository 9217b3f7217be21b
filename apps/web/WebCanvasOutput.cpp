#include "apps/web/WebCanvasOutput.h"

#include <GLES3/gl3.h>
#include <cmath>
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
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        error = "this browser has no WebGL 2";
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL 2 context cannot be made current";
        return false;
    }
    FollowPageSize();
    return renderer.Initialise(error);
}

void WebCanvasOutput::FollowPageSize() {
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = static_cast<int>(std::lround(cssWidth * ratio));
    const int h = static_cast<int>(std::lround(cssHeight * ratio));
    if (w != width || h != height) {
        width = w;
        height = h;
        emscripten_set_canvas_element_size(canvas, w, h);
    }
}

void WebCanvasOutput::Render(engine::Engine& engine) {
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
    // A CSS pixel is the web's density-independent pixel; the insets come in CSS pixels too.
    const double ratio = emscripten_get_device_pixel_ratio();
    double insets[4] = {0, 0, 0, 0};
    ReadSafeAreaInsets(insets);
    engine.screen.density = static_cast<float>(ratio);
    engine.screen.safeArea = {static_cast<float>(insets[0] * ratio), static_cast<float>(insets[1] * ratio),
                              static_cast<float>(insets[2] * ratio), static_cast<float>(insets[3] * ratio)};
    // The canvases take it at once, so that this frame is drawn and its buttons are found at the new size.
    engine.ApplyScreen();
    list.Collect(engine, static_cast<float>(width) / static_cast<float>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.Draw(list, width, height);
}

bool WebCanvasOutput::ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                                 std::vector<std::uint8_t>& rgb) {
    if (!drawn || w < 1 || h < 1 || x < 0 || y < 0 || w > engine.screen.width - x ||
        h > engine.screen.height - y) {
        return false;
    }
    // The drawing buffer holds the frame until the browser composites it, after this callback returns.
    return engine::ReadPixelsRgb24(0, x, y, w, h, rgba, rgb);
}

} // namespace web
