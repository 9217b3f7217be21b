/*
 * Opens an EGL display, creates an OpenGL ES 3 context on it and makes that context current
 * without a window. Create walks through display, configuration, context and optional pbuffer in
 * that order, storing each handle as soon as it exists, so that Release can undo a half-finished
 * attempt. A null handle means "not held" throughout, and the other methods test for it before
 * they call EGL or GL.
 */
#include "engine/render/backends/gles/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <cstring>

namespace engine {

namespace {

// Matches whole names in a space-separated list, since strstr alone would also accept a prefix of
// a longer name. Looking for "ab" in "abc ab", the hit at 0 is followed by 'c' and passed over,
// and the hit at 4 ends the string and counts. A null list, which eglQueryString returns on
// failure, holds nothing.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + n, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

// Mesa's surfaceless platform needs no device node; the device platform is the next choice.
EGLDisplay OpenDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
        // A non-null address from eglGetProcAddress does not prove support, so the extension list
        // is asked as well.
        if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
                return d;
            }
        }
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        if (queryDevices != nullptr && HasExtension(clientExtensions, "EGL_EXT_platform_device")) {
            EGLDeviceEXT devices[4];
            EGLint count = 0;
            // Looks at no more than four devices, and the first whose display initialises is
            // taken.
            if (queryDevices(4, devices, &count) == EGL_TRUE) {
                for (EGLint i = 0; i < count; ++i) {
                    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
                        return d;
                    }
                }
            }
        }
    }
    // Needs no extension, so this is also the way taken when eglGetPlatformDisplayEXT is absent.
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
        return d;
    }
    return EGL_NO_DISPLAY;
}

} // namespace

EglOffscreenContext::~EglOffscreenContext() {
    Release();
}

// Does nothing without a display, so it can be called repeatedly and from any failed step of
// Create.
void EglOffscreenContext::Release() {
    if (display == nullptr) {
        return;
    }
    EGLDisplay d = display;
    // A context that is still current is only marked for deletion, so it is let go before being
    // destroyed.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != nullptr) {
        eglDestroySurface(d, surface);
    }
    if (context != nullptr) {
        eglDestroyContext(d, context);
    }
    eglTerminate(d);
    eglReleaseThread();
    display = context = surface = nullptr;
}

bool EglOffscreenContext::Create(std::string& error) {
    // A second Create starts afresh instead of leaking the earlier display and context.
    Release();
    EGLDisplay d = OpenDisplay();
    if (d == EGL_NO_DISPLAY) {
        error = "no EGL display (surfaceless, device or default) can be opened";
        return false;
    }
    // Stored before the remaining steps so that Release can terminate the display if one of them
    // fails.
    display = d;
    bool surfaceless = HasExtension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // EGL_SURFACE_TYPE defaults to window support, so the 0 has to be spelled out to accept
    // configurations that support no surface at all.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE,
                                       surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig can succeed with zero matches, hence the test of the count too.
    if (eglChooseConfig(d, configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1) {
        error = "the EGL display offers no OpenGL ES 3 configuration";
        Release();
        return false;
    }
    // eglCreateContext makes a context for the API bound on this thread, so this must come first.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        error = "the EGL display does not serve OpenGL ES";
        Release();
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        context = nullptr;
        // The error code is read before Release, whose own EGL calls would replace it.
        error = "cannot create an OpenGL ES 3.0 context (EGL error " + std::to_string(eglGetError()) + ")";
        Release();
        return false;
    }
    // Without surfaceless support a context needs some surface to become current; its 16 by 16
    // size does not limit drawing into a separate framebuffer.
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surface = eglCreatePbufferSurface(d, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            surface = nullptr;
            error = "cannot create an EGL pbuffer surface";
            Release();
            return false;
        }
    }
    EGLSurface s = surface != nullptr ? surface : EGL_NO_SURFACE;
    if (eglMakeCurrent(d, s, s, context) != EGL_TRUE) {
        error = "cannot make the OpenGL ES context current (EGL error " + std::to_string(eglGetError()) + ")";
        Release();
        return false;
    }
    return true;
}

bool EglOffscreenContext::MakeCurrent() {
    if (context == nullptr) {
        return false;
    }
    EGLSurface s = surface != nullptr ? surface : EGL_NO_SURFACE;
    return eglMakeCurrent(display, s, s, context) == EGL_TRUE;
}

std::string EglOffscreenContext::RendererName() const {
    if (context == nullptr) {
        return {};
    }
    // glGetString answers for whichever context is current, and gives null when there is none,
    // which becomes an empty string.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

} // namespace engine
