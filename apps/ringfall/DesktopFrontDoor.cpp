#include "apps/ringfall/DesktopFrontDoor.h"

#include <AL/al.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Options.h"
#include "apps/host/Recording.h"
#include "apps/host/Replay.h"
#include "apps/host/Script.h"
#include "apps/host/StateSnapshot.h"
#include "apps/ringfall/DesktopInput.h"
#include "apps/ringfall/DisplayCheck.h"
#include "apps/ringfall/FadingAudioBackend.h"
#include "apps/ringfall/FramePacing.h"
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"
#include "scenes/DebugOverlay.h"

namespace desktop {

namespace {

constexpr int WINDOW_WIDTH = 540;
constexpr int WINDOW_HEIGHT = 960;

// Draws each frame with the GLES renderer into the window and reads back the frame just drawn, before it is
// swapped away. The engine's screen follows the window's drawable size.
class WindowOutput final : public engine::FrameOutput {
public:
    explicit WindowOutput(SDL_Window* w) : window(w) {}

    // From --density (0: the window's own) and --safe-area.
    float density = 0;
    engine::ScreenInsets safeArea{};

    bool Initialise(std::string& error) { return renderer.Initialise(error); }
    int DrawCalls() const { return renderer.LastFrameStats().drawCalls; }

    void Render(engine::Engine& engine) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        drawn = w > 0 && h > 0;
        if (!drawn) {
            return;
        }
        engine.screen.width = w;
        engine.screen.height = h;
        // A window point is the desktop's density-independent pixel, unless the command line names another.
        int points = 0;
        SDL_GetWindowSize(window, &points, nullptr);
        engine.screen.density =
            density > 0 ? density : (points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f);
        engine.screen.safeArea = safeArea;
        // The canvases take it at once, so that this frame is drawn and its buttons are found at the new
        // size.
        engine.ApplyScreen();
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
        // The back buffer holds the frame just drawn until the swap at the frame's end.
        return engine::ReadPixelsRgb24(0, x, y, w, h, rgba, rgb);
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
    explicit BackgroundWatch(host::SessionInput& i) : input(i) {}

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
    void Set(bool paused) { input.SetPaused(paused); }

    host::SessionInput& input;
};

// A real device gets the fade; the silent stand-in has nothing to fade. The device's context is the
// process's current one from its opening on, so its gain can be set from here.
std::unique_ptr<engine::AudioBackend> OpenSound() {
    std::unique_ptr<engine::AudioBackend> backend = engine::OpenAudioBackend();
    if (dynamic_cast<engine::OpenAlAudioBackend*>(backend.get()) != nullptr) {
        return std::make_unique<FadingAudioBackend>(std::move(backend), [] { alListenerf(AL_GAIN, 0.0f); });
    }
    return backend;
}

// A window point (y downwards) as a pixel of the drawing (y upwards): the pointer works in screen pixels.
engine::Vector2 ToScreen(SDL_Window* window, int x, int y) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    float sx = w > 0 ? static_cast<float>(x) / static_cast<float>(w) : 0.5f;
    float sy = h > 0 ? static_cast<float>(y) / static_cast<float>(h) : 0.5f;
    return {sx * static_cast<float>(pw), (1.0f - sy) * static_cast<float>(ph)};
}

engine::Vector2 ScreenCentre(SDL_Window* window) {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return {static_cast<float>(pw) * 0.5f, static_cast<float>(ph) * 0.5f};
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The frame rate the engine asks for, the swap interval that serves it and the limiter that holds it.
class Pacing {
public:
    explicit Pacing(SDL_Window* w) : window(w) {}

    // Before each frame: follows the engine's settings, which the game may change at any frame.
    void Follow(const engine::Engine& engine) {
        const int interval = SwapInterval(engine.settings.vSyncCount);
        if (interval != swapInterval) {
            swapInterval = interval;
            swapIntervalSet = SDL_GL_SetSwapInterval(interval) == 0;
            if (!swapIntervalSet) {
                engine::Log::Info(std::string("no vertical sync here (") + SDL_GetError() +
                                  "): the frame limiter paces the window");
            }
            ReadRefreshRate();
        }
        frameRate = FrameRate(engine.settings.targetFrameRate);
    }

    // The window moved to another display.
    void ReadRefreshRate() {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        refreshRate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    }

    void AfterFrame(double frameStart) {
        const double sleep =
            limiter.SleepAfterFrame(frameStart, Seconds(), 1.0 / frameRate,
                                    DisplayPaces(swapIntervalSet, refreshRate, frameRate * swapInterval));
        if (sleep > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        }
    }

    void Reset() { limiter.Reset(); }

private:
    SDL_Window* window;
    FrameLimiter limiter;
    int swapInterval = 0;
    bool swapIntervalSet = false;
    int refreshRate = 0;
    int frameRate = MAXIMUM_FRAME_RATE;
};

// The window's input as the engine's primary pointer, and the keys that close the window.
class WindowInput {
public:
    WindowInput(SDL_Window* w, engine::Engine& e, host::SessionInput& i)
        : window(w), engine(e), input(i), background(input) {}

    void Handle(const SDL_Event& ev) {
        using Holder = PointerHolders::Holder;
        switch (ev.type) {
        case SDL_QUIT:
            engine.Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (ev.key.repeat == 0) {
                OnKey(ev.key.keysym.sym, ev.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT && holders.Press(Holder::Mouse)) {
                input.Down(ToScreen(window, ev.button.x, ev.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && holders.Release(Holder::Mouse)) {
                input.Up(ToScreen(window, ev.button.x, ev.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (holders.HeldBy(Holder::Mouse)) {
                input.Move(ToScreen(window, ev.motion.x, ev.motion.y));
            }
            break;
        case SDL_WINDOWEVENT:
            background.OnWindowEvent(ev.window.event);
            displayChanged = displayChanged || ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED;
            break;
        default:
            break;
        }
    }

    // True once after the window moved to another display.
    bool TakeDisplayChanged() { return std::exchange(displayChanged, false); }

private:
    void OnKey(SDL_Keycode key, bool down) {
        switch (ActionForKey(key)) {
        case KeyAction::Quit:
            if (down) {
                engine.Quit();
            }
            break;
        case KeyAction::Press:
            if (down ? holders.Press(PointerHolders::Holder::Space)
                     : holders.Release(PointerHolders::Holder::Space)) {
                if (down) {
                    input.Down(ScreenCentre(window));
                } else {
                    input.Up(ScreenCentre(window));
                }
            }
            break;
        case KeyAction::ToggleOverlay:
            if (down) {
                if (auto* overlay = engine.FindComponent<ringfall::DebugOverlay>()) {
                    overlay->Toggle();
                }
            }
            break;
        case KeyAction::None:
            break;
        }
    }

    SDL_Window* window;
    engine::Engine& engine;
    host::SessionInput& input; // what the engine is fed, recorded on the way under --record
    BackgroundWatch background;
    PointerHolders holders;
    bool displayChanged = false;
};

bool Away(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// SDL_VIDEODRIVER names the driver SDL must use; without it SDL may pick one that shows nothing.
bool DriverAskedFor() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && asked[0] != '\0';
}

} // namespace

int RunDesktop(const host::Options& options) {
    host::StartupTimes& startup = host::StartupTimes::Process();
    if (options.printStartup) {
        startup.Enable();
    }
    startup.Mark("start");
    if (const std::string missing = MissingDisplay(); !missing.empty()) {
        std::fputs(NoDisplayHint(missing).c_str(), stderr);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "ringfall: cannot start the window system: %s\n"
                     "(no display? run with --headless to play without a window)\n",
                     SDL_GetError());
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && IsInvisibleDriver(driver) && !DriverAskedFor()) {
        std::fputs(
            NoDisplayHint(std::string("no display (only the '") + driver + "' video driver started)").c_str(),
            stderr);
        SDL_Quit();
        return 1;
    }
    // --replay: a recorded session played again in the window, unpaced, at the screen it was recorded on.
    std::optional<host::Recording> replay;
    if (!options.replayPath.empty()) {
        try {
            replay = host::LoadRecording(options.replayPath);
        } catch (const host::RecordingError& e) {
            std::fprintf(stderr, "ringfall: --replay: %s\n", e.what());
            SDL_Quit();
            return 2;
        }
    }
    const host::Options run = replay ? host::ReplayOptions(options, *replay) : options;
    const int windowWidth = replay && replay->screenWidth > 0 ? replay->screenWidth : WINDOW_WIDTH;
    const int windowHeight = replay && replay->screenHeight > 0 ? replay->screenHeight : WINDOW_HEIGHT;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("Ringfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                         windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    startup.Mark("window");
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "ringfall: cannot open an OpenGL ES 3.0 window: %s\n", SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }

    int exitCode = 0;
    {
        // Made before the application, so that it outlives the engine that draws through it.
        WindowOutput output(window);
        output.density = run.density;
        output.safeArea = {run.safeTop, run.safeRight, run.safeBottom, run.safeLeft};
        std::string error;
        if (!output.Initialise(error)) {
            std::fprintf(stderr, "ringfall: cannot draw with OpenGL ES 3.0: %s\n", error.c_str());
            exitCode = 1;
        }
        startup.Mark("gl");
        std::unique_ptr<engine::AudioBackend> backend;
        try {
            backend = OpenSound();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ringfall: %s\n", e.what());
            exitCode = 1;
        }
        startup.Mark("sound");
        // --record: the real clock's frames are written down as the engine reads them.
        std::unique_ptr<host::SessionRecorder> recorder;
        std::unique_ptr<engine::Clock> clock =
            replay ? host::ReplayClockFor(*replay) : std::make_unique<engine::RealClock>();
        if (exitCode == 0 && !options.recordPath.empty()) {
            try {
                recorder =
                    std::make_unique<host::SessionRecorder>(options.recordPath, host::GameFolders(options));
                clock = std::make_unique<host::RecordingClock>(std::move(clock), *recorder);
            } catch (const host::RecordingError& e) {
                std::fprintf(stderr, "ringfall: --record: %s\n", e.what());
                exitCode = 1;
            }
        }
        if (exitCode == 0) {
            host::Application app(run, std::move(clock), platform::Platform::LinuxDesktop,
                                  std::move(backend));
            engine::Engine& engine = app.GetEngine();
            engine.output = &output;
            if (recorder) {
                host::BeginRecording(*recorder, options, app, true);
            }
            host::FrameLoop loop(app, recorder.get());
            std::optional<host::SessionReplay> replaying;
            if (replay) {
                // The recording holds the whole store the session started from; a folder with a game of its
                // own would mix into it, and is not overwritten.
                if (!app.Preferences().Values().empty()) {
                    std::fprintf(
                        stderr,
                        "ringfall: --replay: the data folder '%s' already holds a game; replay into a "
                        "fresh folder (--data DIR)\n",
                        app.DataFolder().c_str());
                    exitCode = 2;
                    // Nothing of the session starts: the folder is left as it is.
                    engine.Quit();
                } else {
                    replaying.emplace(*replay, app, loop, std::cout, std::cerr);
                }
                loop.AfterEachFrame([&] {
                    if (engine.time.frameCount >= replay->frameCount) {
                        loop.Stop();
                    }
                });
            }
            if (exitCode == 0) {
                app.Start();
            }
            // The overlay (F3) counts what this window's renderer drew.
            if (auto* overlay = engine.FindComponent<ringfall::DebugOverlay>()) {
                overlay->drawCalls = [&output] { return output.DrawCalls(); };
            }
            Pacing pacing(window);
            WindowInput input(window, engine, loop.Input());
            std::int64_t frames = 0;
            loop.AfterEachFrame([&] {
                if (recorder) {
                    recorder->AfterFrame(app);
                }
                if (options.quitAfterFrames && ++frames >= *options.quitAfterFrames) {
                    engine.Quit();
                }
            });
            while (!engine.QuitRequested()) {
                const double frameStart = Seconds();
                const bool away = Away(window);
                SDL_Event ev;
                // Minimised or hidden, nothing is drawn: the loop sleeps until the window has news.
                bool pending = away ? SDL_WaitEventTimeout(&ev, 500) != 0 : SDL_PollEvent(&ev) != 0;
                while (pending) {
                    // A replay takes its input from the recording; the window only closes.
                    if (!replay || ev.type == SDL_QUIT) {
                        input.Handle(ev);
                    }
                    pending = SDL_PollEvent(&ev) != 0;
                }
                if (engine.QuitRequested()) {
                    break;
                }
                if (Away(window)) {
                    pacing.Reset();
                    continue;
                }
                if (input.TakeDisplayChanged()) {
                    pacing.ReadRefreshRate();
                }
                if (!replay) {
                    pacing.Follow(engine);
                }
                if (!loop.Step()) {
                    if (loop.Failed()) {
                        std::fprintf(stderr, "ringfall: the game stopped: %s\n", loop.Failure().c_str());
                        exitCode = host::EXIT_STOPPED;
                    }
                    break;
                }
                if (!replay) {
                    pacing.AfterFrame(frameStart);
                }
            }
            if (replaying && !replaying->Report(std::cout, std::cerr)) {
                exitCode = 1;
            }
            if (recorder) {
                recorder->End(engine.time.frameCount, host::StateHash(app));
            }
            engine.output = nullptr;
            app.Shutdown();
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

} // namespace desktop
