/*
 * Builds a colour and depth framebuffer from renderbuffers and copies its pixels back to memory as
 * RGB24. Both reading methods fetch RGBA into the shared scratch buffer `rgba` and then drop the
 * alpha byte; one also flips the rows. Create and the reads leave this framebuffer bound, so a
 * caller that draws elsewhere afterwards must bind its own target.
 */
#include "engine/render/backends/gles/GlesFramebuffer.h"

#include <GLES3/gl3.h>
#include <cstring>

namespace engine {

GlesFramebuffer::~GlesFramebuffer() {
    Release();
}

void GlesFramebuffer::Release() {
    // The framebuffer's name stands for all three objects: Create generates them together, and
    // after Abandon it is 0, so no GL call is made for a context that is gone.
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    framebuffer = colorBuffer = depthBuffer = 0;
    width = height = 0;
}

bool GlesFramebuffer::Create(int w, int h, std::string& error) {
    Release();
    if (w <= 0 || h <= 0) {
        error = "framebuffer size must be positive";
        return false;
    }
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    // Storage the driver refuses shows up here as an incomplete status, so this one test covers
    // both attachments.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return false;
    }
    // The size is recorded only on success; after a failure Release has left it at 0 by 0.
    width = w;
    height = h;
    return true;
}

void GlesFramebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlesFramebuffer::ReadRgb24(std::vector<std::uint8_t>& out) const {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    out.resize(w * h * 3);
    if (framebuffer == 0) {
        return;
    }
    // RGBA with bytes is the one read-back format every GLES 3 implementation must accept.
    rgba.resize(w * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; pictures start at the top.
    for (std::size_t y = 0; y < h; ++y) {
        // With h = 4, output row 0 takes GL row 3, the top of the picture, and output row 3 takes
        // GL row 0.
        const std::uint8_t* src = rgba.data() + (h - 1 - y) * w * 4;
        std::uint8_t* dst = out.data() + y * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            std::memcpy(dst + x * 3, src + x * 4, 3);
        }
    }
}

bool GlesFramebuffer::ReadRgb24BottomUp(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const {
    // Comparing w with width - x avoids the overflow that x + w could cause: at width 100 and x =
    // 90, a w of 20 exceeds 10 and is refused. The test for framebuffer 0 matters because
    // ReadPixelsRgb24 would take 0 to mean the window's buffer.
    if (framebuffer == 0 || w < 1 || h < 1 || x < 0 || y < 0 || w > width - x || h > height - y) {
        return false;
    }
    return ReadPixelsRgb24(framebuffer, x, y, w, h, rgba, out);
}

bool ReadPixelsRgb24(unsigned framebuffer, int x, int y, int w, int h, std::vector<std::uint8_t>& rgba,
                     std::vector<std::uint8_t>& out) {
    const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    rgba.resize(count * 4);
    while (glGetError() != GL_NO_ERROR) {
        // earlier errors are not this read's
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // RGBA with bytes is the one read-back format every GLES 3 implementation must accept.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        // `out` keeps its earlier contents on failure, as it is resized only after a good read.
        return false;
    }
    out.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        // Copies three of each four bytes, so pixel 2 moves from byte 8 to byte 6; the row order
        // stays GL's.
        std::memcpy(out.data() + i * 3, rgba.data() + i * 4, 3);
    }
    return true;
}

} // namespace engine
