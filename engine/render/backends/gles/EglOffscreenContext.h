// A GLES 3 context with no window and no display server, through EGL: Mesa's surfaceless platform, else
// its device platform, else the default display with a small pbuffer. Draw into a GlesFramebuffer.
#pragma once

#include <string>

namespace engine {

class EglOffscreenContext {
public:
    EglOffscreenContext() = default;
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    // Makes the context current on this thread; false with the reason when no EGL display can serve one.
    bool Create(std::string& error);
    // Makes it current again after another context has been; false when it was never created.
    bool MakeCurrent();
    // The GL_RENDERER string, for logs.
    std::string RendererName() const;

private:
    void Release();

    void* display = nullptr;
    void* context = nullptr;
    void* surface = nullptr;
};

} // namespace engine
