#include "apps/web/WebCanvasOutput.h"

#include <GLES3/gl3.h>
#include <cmath>
#include <emscripten/html5.h>

#include "engine/render/backends/gles/GlesFramebuffer.h"

namespace web {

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
    engine.screen = {width, height};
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
