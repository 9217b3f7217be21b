/*
 * Draws the scene offscreen on demand and hands back its pixels. ReadScreen and Capture both check
 * the size, then go through DrawScene, which makes the context and renderer once, fits the
 * framebuffer to the size, collects the render list and draws it. The pixels are read from the
 * framebuffer right after. A failure to make the context or renderer is kept in a string and
 * answers every later call.
 */
#include "engine/render/backends/gles/OffscreenFrameOutput.h"

#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"

namespace engine {

OffscreenFrameOutput::OffscreenFrameOutput() = default;

OffscreenFrameOutput::~OffscreenFrameOutput() {
    // A current context lets the resets below delete their GL objects properly.
    if (context == nullptr || !context->MakeCurrent()) {
        // Without its context the names mean nothing; deleting them could hit another context's objects.
        if (target != nullptr) {
            target->Abandon();
        }
        if (renderer != nullptr) {
            renderer->Abandon();
        }
    }
    target.reset();
    renderer.reset();
}

bool OffscreenFrameOutput::DrawScene(Engine& engine, int width, int height, std::string& error) {
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    if (context == nullptr) {
        auto made = std::make_unique<EglOffscreenContext>();
        auto drawer = std::make_unique<GlesRenderer>();
        // On failure `drawer`, declared last, is destroyed before `made`, so the renderer goes
        // while its context still exists.
        if (!made->Create(error) || !drawer->Initialise(error)) {
            failure = error; // a machine without EGL stays without it: do not try every frame
            return false;
        }
        context = std::move(made);
        renderer = std::move(drawer);
        target = std::make_unique<GlesFramebuffer>();
    }
    if (!context->MakeCurrent()) {
        error = "the offscreen OpenGL ES context cannot be made current";
        return false;
    }
    // The framebuffer is kept between calls and made again only when the size changes.
    if ((target->Width() != width || target->Height() != height) && !target->Create(width, height, error)) {
        return false;
    }
    list.Collect(engine, static_cast<float>(width) / static_cast<float>(height));
    target->Bind();
    renderer->Draw(list, width, height);
    return true;
}

bool OffscreenFrameOutput::ReadScreen(Engine& engine, int x, int y, int w, int h,
                                      std::vector<std::uint8_t>& rgb) {
    const int width = engine.screen.width, height = engine.screen.height;
    // Subtracting instead of adding x + w cannot overflow: on a width of 1080 with x = 1000, w may
    // be at most 80.
    if (width < 1 || height < 1 || w < 1 || h < 1 || x < 0 || y < 0 || w > width - x || h > height - y) {
        return false;
    }
    // Taken before DrawScene, which may set `failure` itself, so that a lasting failure is logged
    // only by the read that met it first.
    const bool failedBefore = !failure.empty();
    std::string error;
    if (!DrawScene(engine, width, height, error)) {
        if (!failedBefore) {
            engine.log.Write(LogLevel::Warning, "cannot read the screen back: " + error, {});
        }
        return false;
    }
    return target->ReadRgb24BottomUp(x, y, w, h, rgb);
}

bool OffscreenFrameOutput::Capture(Engine& engine, int width, int height, std::vector<std::uint8_t>& rgb,
                                   std::string& error) {
    if (width < 1 || height < 1) {
        error = "a picture needs a positive size";
        return false;
    }
    if (!DrawScene(engine, width, height, error)) {
        return false;
    }
    target->ReadRgb24(rgb);
    return true;
}

} // namespace engine
