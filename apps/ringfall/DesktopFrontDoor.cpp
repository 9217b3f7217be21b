#include "apps/ringfall/DesktopFrontDoor.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/runner/Application.h"
#include "apps/runner/Options.h"
#include "apps/runner/Script.h"
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/GlesRenderer.h"

namespace desktop {

namespace {

constexpr int WINDOW_WIDTH = 540;
constexpr int WINDOW_HEIGHT = 960;

// Draws each frame with the GLES renderer into the window and reads back the frame just drawn, before it is
// swapped away. The engine's screen follows the window's drawable size.
class WindowOutput final : public engine::FrameOutput {
public:
    explicit WindowOutput(SDL_Window* w) : window(w) {}

    bool Initialise(std::string& error) { return renderer.Initialise(error); }

    void Render(engine::Engine& engine) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        drawn = w > 0 && h > 0;
        if (!drawn) {
            return;
        }
        engine.screen = {w, h};
        list.Collect(engine, static_cast<float>(w) / static_cast<float>(h));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.Draw(list, w, h);
    }

    bool ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override {
        // Only a frame drawn at the engine's screen size can be read back, so nothing half-sized is handed
        // out.
        if (!drawn || w < 1 || h < 1 || x < 0 || y < 0 || w > engine.screen.width - x ||
            h > engine.screen.height - y) {
            return false;
        }
        const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        rgba.resize(count * 4);
        while (glGetError() != GL_NO_ERROR) {
            // earlier errors are not this read's
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The back buffer holds the frame just drawn until the swap at the frame's end.
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        rgb.resize(count * 3);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(rgb.data() + i * 3, rgba.data() + i * 4, 3);
        }
        return true;
    }

    void Present(engine::Engine& /*engine*/) override { SDL_GL_SwapWindow(window); }

private:
    SDL_Window* window;
    engine::RenderList list;
    engine::GlesRenderer renderer;
    std::vector<std::uint8_t> rgba;
    bool drawn = false;
};

// The window being minimised or hidden sends the game to the background; restored or shown, it comes back.
// SDL reports both MINIMIZED and HIDDEN for one trip, so only changes are passed on.
class BackgroundWatch {
public:
    explicit BackgroundWatch(engine::Engine& e) : engine(e) {}

    void OnWindowEvent(std::uint8_t event) {
        switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            Set(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Set(false);
            break;
        default:
            break;
        }
    }

private:
    void Set(bool paused) {
        if (paused != engine.ApplicationPaused()) {
            engine.SetApplicationPaused(paused);
        }
    }

    engine::Engine& engine;
};

engine::Vector2 ToReferenceScreen(SDL_Window* window, int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    float sx = w > 0 ? static_cast<float>(x) / static_cast<float>(w) : 0.5f;
    float sy = h > 0 ? static_cast<float>(y) / static_cast<float>(h) : 0.5f;
    // Window y grows downwards; screen y grows upwards.
    return {sx * runner::REFERENCE_SCREEN.x, (1.0f - sy) * runner::REFERENCE_SCREEN.y};
}

} // namespace

int RunDesktop(const runner::Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "ringfall: cannot start the window system: %s\n"
                     "(no display? run with --headless to play without a window)\n",
                     SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("Ringfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                         WINDOW_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "ringfall: cannot open an OpenGL ES 3.0 window: %s\n", SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    int exitCode = 0;
    {
        runner::Application app(options, std::make_unique<engine::RealClock>(),
                                platform::Platform::LinuxDesktop, engine::OpenAudioBackend());
        engine::Engine& engine = app.GetEngine();
        WindowOutput output(window);
        std::string error;
        if (!output.Initialise(error)) {
            std::fprintf(stderr, "ringfall: cannot draw with OpenGL ES 3.0: %s\n", error.c_str());
            exitCode = 1;
        }
        engine.output = exitCode == 0 ? &output : nullptr;
        if (exitCode == 0) {
            app.Start();
        }
        bool mouseHeld = false;
        BackgroundWatch background(engine);
        while (exitCode == 0 && !engine.QuitRequested()) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                case SDL_QUIT:
                    engine.Quit();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        mouseHeld = true;
                        engine.pointer.QueueDown(ToReferenceScreen(window, ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        mouseHeld = false;
                        engine.pointer.QueueUp(ToReferenceScreen(window, ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseHeld) {
                        engine.pointer.QueueMove(ToReferenceScreen(window, ev.motion.x, ev.motion.y));
                    }
                    break;
                case SDL_WINDOWEVENT:
                    background.OnWindowEvent(ev.window.event);
                    break;
                default:
                    break;
                }
            }
            try {
                engine.Frame();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "ringfall: uncaught exception: %s\n", e.what());
                exitCode = 1;
                break;
            }
        }
        engine.output = nullptr;
        app.Shutdown();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

} // namespace desktop
