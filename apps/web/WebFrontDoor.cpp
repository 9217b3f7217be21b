#include "apps/web/WebFrontDoor.h"

#include <array>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/PreferenceKeys.h"
#include "apps/host/Application.h"
#include "apps/host/Autoplay.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Options.h"
#include "apps/host/Recording.h"
#include "apps/host/Replay.h"
#include "apps/host/Script.h"
#include "apps/host/StateSnapshot.h"
#include "apps/web/SoundOnFirstTouch.h"
#include "apps/web/WebCanvasOutput.h"
#include "apps/web/WebStorage.h"
#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "game/PlayEffects.h"
#include "game/PlayerController.h"
#include "platform/Preferences.h"
#include "scenes/GameContent.h"
#include "scenes/GameStateSnapshot.h"
#include "ui/IconAtlas.h"
#include "ui/Toast.h"

namespace web {

namespace {

constexpr const char* CANVAS = "#canvas";
constexpr float STORAGE_TOAST_SECONDS = 4.0f;

// clang-format off
// A page may only start sound after the player's first touch: the audio contexts OpenAL made are resumed
// then.
EM_JS(void, ResumeSoundOnFirstTouch, (), {
    var kinds = ["touchstart", "touchend", "mousedown", "keydown"];
    var resume = function() {
        var running = true;
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state !== "running") {
                context.audioCtx.resume();
                running = false;
            }
        }
        if (running) {
            kinds.forEach(function(kind) { document.removeEventListener(kind, resume, true); });
        }
    };
    kinds.forEach(function(kind) { document.addEventListener(kind, resume, true); });
});

// Resumes the audio contexts OpenAL has made, within a touch or a key press.
EM_JS(void, ResumeSoundNow, (), {
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state !== "running") {
            context.audioCtx.resume();
        }
    }
});

// Tells the page what stops the game (no WebGL 2, broken content); the page shows it in place of the canvas.
EM_JS(void, ShowProblem, (const char* text), {
    var show = window["ringfallShowProblem"];
    if (show) {
        show(UTF8ToString(text));
    }
});

// The page's test hook: window.ringfall.state() and the time from navigation to the first Game frame.
EM_JS(void, InstallStateHook, (), {
    window["ringfall"] = window["ringfall"] || {};
    window["ringfall"]["state"] = function() { return JSON.parse(UTF8ToString(_RingfallState())); };
    window["ringfall"]["autoplay"] = function(on) { _RingfallAutoplay(on ? 1 : 0); };
    // Plays a recorded session's text again on the fixed clock through the frame step, in place of the game
    // (which ends for this page), and tells whether it ended in the recorded state.
    window["ringfall"]["replay"] = function(text) {
        FS.writeFile("/replay-input.rec", text);
        return JSON.parse(UTF8ToString(_RingfallReplay()));
    };
});

// Reduced motion: the browser's prefers-reduced-motion tones down the shake and the flash, now and whenever
// the player changes it. It is never stored, so a recording plays the same on every page.
EM_JS(void, FollowReducedMotion, (), {
    if (!window.matchMedia) {
        return;
    }
    var query = window.matchMedia("(prefers-reduced-motion: reduce)");
    _RingfallReducedMotion(query.matches ? 1 : 0);
    if (query.addEventListener) {
        query.addEventListener("change", function(e) { _RingfallReducedMotion(e.matches ? 1 : 0); });
    }
});

// The page's part of a hand-over to another tab: window.ringfall.handOver(done) stops this game, writes its
// store back and then calls `done`, which lets the game's lock go.
EM_JS(void, InstallHandOverHook, (), {
    window["ringfall"]["handOver"] = function(done) {
        window["ringfallHandedOver"] = done;
        _RingfallHandOver();
    };
});

EM_JS(void, HandedOver, (), {
    var done = window["ringfallHandedOver"];
    window["ringfallHandedOver"] = null;
    if (done) {
        done();
    }
});

EM_JS(void, MarkFirstGameFrame, (), {
    window["ringfall"] = window["ringfall"] || {};
    window["ringfall"]["firstGameFrameMs"] = performance.now();
});

EM_JS(void, MarkLoaded, (), {
    var loaded = window["ringfallLoaded"];
    if (loaded) {
        loaded();
    }
});

// How far the start has come, as a share: the page's loading bar shows it after the download. Each step's
// task is also a measure on the page's performance timeline ("ringfall:NAME"), where its time can be read.
EM_JS(void, StartStepBegins, (), { performance.mark("ringfall-step"); });

// Runs the next start step in a task of its own as soon as the page has answered what waits: a message to
// itself, since a timer chained from a timer waits at least 4 ms.
EM_JS(void, QueueStartStep, (), {
    var queue = window["ringfallStartQueue"];
    if (!queue) {
        queue = window["ringfallStartQueue"] = new MessageChannel();
        queue.port1.onmessage = function() { _RingfallStartStep(); };
    }
    queue.port2.postMessage(0);
});
EM_JS(void, StartStepDone, (const char* name, double share), {
    performance.measure("ringfall:" + UTF8ToString(name), "ringfall-step");
    var progress = window["ringfallStartProgress"];
    if (progress) {
        progress(share);
    }
});
// clang-format on

class WebFrontDoor {
public:
    WebFrontDoor(const host::Options& options, std::unique_ptr<SoundOnFirstTouch> sounds,
                 std::unique_ptr<WebCanvasOutput> out, std::unique_ptr<ringfall::GameContent> content)
        : output(std::move(out)), sound(sounds.get()),
          app(options, std::make_unique<engine::RealClock>(), platform::Platform::Web, std::move(sounds),
              std::move(content)),
          loop(app) {
        app.GetEngine().output = output.get();
        loop.BeforeEachFrame([this] {
            if (bot != nullptr) {
                bot->BeforeFrame();
            }
        });
        loop.AfterEachFrame([this] { AfterFrame(); });
    }

    // The bot plays in the player's place (the same as --autoplay on the desktop), or stops.
    void SetAutoplay(bool on) {
        if (!on && bot != nullptr) {
            app.GetEngine().pointer.QueueUp();
        }
        bot = on ? std::make_unique<host::Autoplay>(app.GetEngine()) : nullptr;
    }

    void Start() {
        app.Start();
        started = true;
        ListenToPage();
        emscripten_set_main_loop_arg(&WebFrontDoor::Tick, this, 0, EM_FALSE);
    }
    bool Started() const { return started; }

    // The page's events reach this door no more once it is gone (a replay takes the page's place).
    ~WebFrontDoor() { ListenToPage(false); }
    WebFrontDoor(const WebFrontDoor&) = delete;
    WebFrontDoor& operator=(const WebFrontDoor&) = delete;

    host::Application& App() { return app; }
    WebStorage& Storage() { return storage; }

    // Another tab takes the game: this one stops, writes its store back and saves nothing after that.
    void HandOver() {
        if (handedOver) {
            return;
        }
        handedOver = true;
        ListenToPage(false);
        End();
        storage.WhenSettled([this] {
            storage.SetPersistent(false);
            HandedOver();
        });
    }

private:
    static void Tick(void* self) { static_cast<WebFrontDoor*>(self)->Frame(); }

    void Frame() {
        if (!loop.Step()) {
            if (loop.Failed()) {
                ShowProblem(("The game stopped: " + loop.Failure()).c_str());
            }
            End();
        }
    }

    void End() {
        emscripten_cancel_main_loop();
        storage.WriteBack();
    }

    void AfterFrame() {
        storage.AfterFrame();
        // Once, as soon as the toast exists: the player hears that progress is no longer saved.
        if (!storage.Persistent() && !storageLossShown && ringfall::Toast::instance != nullptr) {
            storageLossShown = true;
            ringfall::Toast::instance->ShowMessage("Progress is not saved on this visit",
                                                   STORAGE_TOAST_SECONDS);
        }
        if (!gameFrameMarked && app.GetEngine().ActiveScene().name == "Game") {
            gameFrameMarked = true;
            MarkFirstGameFrame();
        }
    }

    // Where a point of the canvas (CSS pixels from its top left) lies on the screen the UI and the pointer
    // work on: pixels of the drawing buffer, which holds as many a CSS pixel as the frame rate allows, y
    // upwards. The middle of the screen, where Space presses.
    engine::Vector2 ScreenCentre() const {
        return {static_cast<float>(output->Width()) * 0.5f, static_cast<float>(output->Height()) * 0.5f};
    }

    engine::Vector2 ToScreen(long cssX, long cssY) const {
        const double w = output->CssWidth() > 0 ? output->CssWidth() : 1;
        const double h = output->CssHeight() > 0 ? output->CssHeight() : 1;
        const double x = static_cast<double>(cssX) / w;
        const double y = static_cast<double>(cssY) / h;
        return {static_cast<float>(x * output->Width()), static_cast<float>((1.0 - y) * output->Height())};
    }

    // Within the player's first touch or key, where a page may start its sound.
    void HearAfterTouch() {
        if (!sound->Opened()) {
            sound->Open();
            ResumeSoundNow();
        }
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        return static_cast<WebFrontDoor*>(self)->Touch(type, *e);
    }

    // The first finger down is the pointer until it lifts; other fingers are ignored.
    EM_BOOL Touch(int type, const EmscriptenTouchEvent& e) {
        HearAfterTouch();
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) {
                continue;
            }
            const engine::Vector2 p = ToScreen(t.targetX, t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && finger < 0 && !mouseHeld) {
                finger = t.identifier;
                loop.Input().Down(p);
            } else if (t.identifier == finger && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                loop.Input().Move(p);
            } else if (t.identifier == finger &&
                       (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)) {
                finger = -1;
                loop.Input().Up(p);
            }
        }
        // Handled: the browser neither scrolls, zooms nor makes mouse events of it.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        return static_cast<WebFrontDoor*>(self)->Mouse(type, *e);
    }

    EM_BOOL Mouse(int type, const EmscriptenMouseEvent& e) {
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            HearAfterTouch();
        }
        const engine::Vector2 p = ToScreen(e.targetX, e.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e.button == 0 && finger < 0 && !mouseHeld) {
                mouseHeld = true;
                loop.Input().Down(p);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (mouseHeld) {
                loop.Input().Move(p);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            if (mouseHeld && (type == EMSCRIPTEN_EVENT_MOUSELEAVE || e.button == 0)) {
                mouseHeld = false;
                loop.Input().Up(p);
            }
            break;
        default:
            break;
        }
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        return static_cast<WebFrontDoor*>(self)->Key(type, *e);
    }

    // Space plays like a finger on the screen's centre, as in the desktop window; Enter presses the default
    // button of what is on screen. Other keys stay the browser's.
    EM_BOOL Key(int type, const EmscriptenKeyboardEvent& e) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            HearAfterTouch();
        }
        const std::string_view code = e.code;
        if (code == "Space") {
            if (e.repeat == 0) {
                const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
                if (down && !spaceHeld && finger < 0 && !mouseHeld) {
                    spaceHeld = true;
                    loop.Input().Down(ScreenCentre());
                } else if (!down && spaceHeld) {
                    spaceHeld = false;
                    loop.Input().Up(ScreenCentre());
                }
            }
            return EM_TRUE;
        }
        if (code == "Enter" || code == "NumpadEnter") {
            if (type == EMSCRIPTEN_EVENT_KEYDOWN && e.repeat == 0) {
                PressDefaultButton();
            }
            return EM_TRUE;
        }
        return EM_FALSE;
    }

    // The first reachable button of the panel's main actions, in the order a player would take them.
    void PressDefaultButton() {
        static constexpr std::array<const char*, 8> DEFAULTS{
            "AcceptButton",     "NextButton",    "RetryButton",     "ResumeButton",
            "SkipReviveButton", "AdCloseButton", "CloseShopButton", "CloseSettingsButton"};
        for (const char* name : DEFAULTS) {
            engine::SceneObject* object = app.GetEngine().Find(name);
            auto* button = object != nullptr && object->ActiveInHierarchy()
                               ? object->GetComponent<engine::Button>()
                               : nullptr;
            auto* rect = button != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
            engine::Rect area;
            if (rect != nullptr && rect->ScreenRect(area) &&
                engine::EventSystem::ButtonAt(area.Center()) == button) {
                host::TapButton(loop.Input(), name, "the Enter key", std::cerr);
                return;
            }
        }
    }

    static EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto& door = *static_cast<WebFrontDoor*>(self);
        // At once: a hidden page runs no frames, and its store must be written before it may be closed.
        door.loop.Input().SetPaused(e->hidden != 0);
        if (e->hidden != 0) {
            door.storage.WriteBack();
        }
        return EM_FALSE;
    }

    static EM_BOOL OnResize(int /*type*/, const EmscriptenUiEvent* /*e*/, void* self) {
        static_cast<WebFrontDoor*>(self)->output->PageResized();
        return EM_FALSE;
    }

    // Starts (or ends) listening to the page: its size, touches, mouse and visibility.
    void ListenToPage(bool listen = true) {
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                       listen ? &WebFrontDoor::OnResize : nullptr);
        const auto touch = listen ? &WebFrontDoor::OnTouch : nullptr;
        emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, touch);
        emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, touch);
        emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, touch);
        emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, touch);
        const auto mouse = listen ? &WebFrontDoor::OnMouse : nullptr;
        emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, mouse);
        emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, mouse);
        emscripten_set_mouseup_callback(CANVAS, this, EM_TRUE, mouse);
        emscripten_set_mouseleave_callback(CANVAS, this, EM_TRUE, mouse);
        emscripten_set_visibilitychange_callback(this, EM_TRUE,
                                                 listen ? &WebFrontDoor::OnVisibility : nullptr);
        const auto key = listen ? &WebFrontDoor::OnKey : nullptr;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, key);
        if (listen) {
            ResumeSoundOnFirstTouch();
            FollowReducedMotion();
        }
    }

    // Before the application, so that it outlives the engine that draws through it.
    std::unique_ptr<WebCanvasOutput> output;
    // The application's audio backend, which the player's first touch opens.
    SoundOnFirstTouch* sound;
    host::Application app;
    host::FrameLoop loop;
    WebStorage storage;
    std::unique_ptr<host::Autoplay> bot;
    int finger = -1;
    bool mouseHeld = false;
    bool spaceHeld = false;
    bool gameFrameMarked = false;
    bool storageLossShown = false;
    bool handedOver = false;
    bool started = false;
};

std::unique_ptr<WebFrontDoor> door;

// The page's start, one step a browser task, so that no task holds the page for long, the page answers in
// between and the loading bar follows the steps: the WebGL context and the renderer, the font, the icons (a
// part a task), the levels (the file parsed, then read), the rest of the content, then, once the browser's
// storage is loaded, the application and its first scene; the game's frames follow. What the game runs from
// its first frame on is what it ran when all of this was one task: only the work before it is spread out.
class StartSteps {
public:
    StartSteps() {
        options.dataFolder = WebStorage::FOLDER;
        // A second tab of the game plays on without touching the first one's progress.
        options.memoryStore = true;
    }

    void Begin() { Schedule(); }

    void StorageMounted(const std::string& problem) {
        storageMounted = true;
        storageProblem = problem;
        if (waitingForStorage) {
            waitingForStorage = false;
            Schedule();
        }
    }

    // A hand-over or a replay before the game has started: nothing more is started.
    void Cancel() { cancelled = true; }
    bool Running() const { return !cancelled && !finished; }

private:
    enum Step { Context, Renderer, Font, Icons, LevelText, Levels, Content, Application, FirstScene, STEPS };
    static constexpr std::array<const char*, STEPS> NAMES{"context", "renderer",    "font",
                                                          "icons",   "level-text",  "levels",
                                                          "content", "application", "first-scene"};
    // What a step comes to: the next step, the same step again in the next task, or no game.
    enum class Outcome { Next, Again, Stop };

public:
    // One step, in its own task (the page calls it through RingfallStartStep).
    void RunStep() {
        if (!Running()) {
            return;
        }
        if (step == Application && !storageMounted) {
            waitingForStorage = true;
            return;
        }
        Outcome outcome = Outcome::Stop;
        StartStepBegins();
        try {
            outcome = Run(static_cast<Step>(step));
        } catch (const std::exception& e) {
            // Broken content: what and where, on the page as in the console.
            ShowProblem(e.what());
            door.reset();
        }
        if (outcome == Outcome::Stop) {
            finished = true;
            return;
        }
        StartStepDone(NAMES[static_cast<std::size_t>(step)],
                      static_cast<double>(step + (outcome == Outcome::Next ? 1 : 0)) /
                          static_cast<double>(STEPS));
        if (outcome == Outcome::Next) {
            if (++step == STEPS) {
                finished = true;
                MarkLoaded();
                return;
            }
        }
        Schedule();
    }

private:
    static void Schedule() { QueueStartStep(); }

    Outcome Run(Step current) {
        std::string error;
        switch (current) {
        case Context:
            output = std::make_unique<WebCanvasOutput>(CANVAS);
            return output->CreateContext(error) ? Outcome::Next : Problem(error);
        case Renderer:
            return output->InitialiseRenderer(error) ? Outcome::Next : Problem(error);
        case Font:
            return engine::Font::BakeSharedStep(FontPath()) ? Outcome::Again : Outcome::Next;
        case Icons:
            return ringfall::ui::PaintIconAtlasPart() ? Outcome::Again : Outcome::Next;
        case LevelText:
            levelText = std::make_unique<ringfall::LevelFileParts>(ringfall::GameContent::DefaultFolder() +
                                                                   "/levels.json");
            return Outcome::Next;
        case Levels:
            content = ringfall::GameContent::LoadLevels(*levelText);
            levelText.reset();
            return Outcome::Next;
        case Content:
            content =
                ringfall::GameContent::LoadRest(std::move(content), ringfall::GameContent::DefaultFolder());
            return Outcome::Next;
        case Application:
            door = std::make_unique<WebFrontDoor>(options, std::make_unique<SoundOnFirstTouch>(),
                                                  std::move(output), std::move(content));
            if (!storageProblem.empty()) {
                door->Storage().SetPersistent(false);
                engine::Log::Warning("browser storage is not available (" + storageProblem +
                                     "): progress is kept for this visit only");
            }
            return Outcome::Next;
        case FirstScene:
            InstallStateHook();
            InstallHandOverHook();
            door->Start();
            return Outcome::Next;
        case STEPS:
            break;
        }
        return Outcome::Stop;
    }

    static std::string FontPath() { return ringfall::GameContent::DefaultFolder() + "/fonts/DejaVuSans.ttf"; }

    static Outcome Problem(const std::string& error) {
        ShowProblem(error.c_str());
        return Outcome::Stop;
    }

    host::Options options;
    std::unique_ptr<WebCanvasOutput> output;
    std::unique_ptr<ringfall::LevelFileParts> levelText;
    std::unique_ptr<ringfall::GameContent> content;
    std::string storageProblem;
    int step = Context;
    bool storageMounted = false;
    bool waitingForStorage = false;
    bool cancelled = false;
    bool finished = false;
};

StartSteps starting;

} // namespace

void BeginStart() {
    starting.Begin();
}

void RunStartStep() {
    starting.RunStep();
}

void StorageMounted(const std::string& storageProblem) {
    starting.StorageMounted(storageProblem);
}

std::string Replay(const std::string& recordingPath) {
    // The game in the page ends first: one application at a time owns the process's services.
    starting.Cancel();
    if (door != nullptr) {
        emscripten_cancel_main_loop();
        door.reset();
    }
    static int replays = 0;
    const std::string folder = "/replays/" + std::to_string(++replays);
    nlohmann::json result;
    try {
        std::filesystem::create_directories(folder + "/data");
        const host::Recording recording = host::LoadRecording(recordingPath);
        host::Options base;
        base.dataFolder = folder + "/data";
        host::Application app(host::ReplayOptions(base, recording), host::ReplayClockFor(recording),
                              platform::Platform::Web, std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app.GetEngine();
        // Nothing is drawn: the state does not depend on pictures, and the page's canvas keeps its last one.
        engine.output = nullptr;
        engine.screen.width = recording.screenWidth;
        engine.screen.height = recording.screenHeight;
        engine.screen.density = recording.density > 0 ? recording.density : 1.0f;
        engine.screen.safeArea = {recording.safeTop, recording.safeRight, recording.safeBottom,
                                  recording.safeLeft};
        host::FrameLoop loop(app);
        std::ostringstream lines;
        std::ostringstream problems;
        host::SessionReplay replaying(recording, app, loop, lines, problems);
        app.Start();
        while (engine.time.frameCount < recording.frameCount && loop.Step()) {
        }
        result["matches"] = replaying.Matches();
        result["verdict"] = replaying.Verdict();
        result["hash"] = host::StateHash(app);
        result["frames"] = engine.time.frameCount;
        result["problems"] = problems.str();
        // A line a finished level, as the headless program prints them.
        result["lines"] = lines.str();
        if (loop.Failed()) {
            result["verdict"] = "replay: the game stopped: " + loop.Failure();
        }
        app.Shutdown();
    } catch (const std::exception& e) {
        result["matches"] = false;
        result["verdict"] = std::string("replay: ") + e.what();
    }
    return result.dump();
}

void HandOver() {
    if (door != nullptr && door->Started()) {
        door->HandOver();
    } else {
        // Still starting: it goes no further, and there is nothing of this tab's to write back.
        starting.Cancel();
        if (door != nullptr) {
            door->Storage().SetPersistent(false);
            door.reset();
        }
        HandedOver();
    }
}

void SetAutoplay(bool on) {
    if (door != nullptr) {
        door->SetAutoplay(on);
    }
}

std::string StateJson() {
    if (door == nullptr) {
        return "null";
    }
    host::Application& app = door->App();
    engine::Engine& engine = app.GetEngine();
    const ringfall::GameStateSnapshot snapshot = ringfall::TakeSnapshot(engine);
    nlohmann::json state;
    state["frame"] = engine.time.frameCount;
    state["scene"] = engine.ActiveScene().name;
    state["paused"] = engine.ApplicationPaused();
    state["timeScale"] = engine.time.timeScale;
    state["storagePersistent"] = door->Storage().Persistent();
    state["storageWriting"] = door->Storage().Writing();
    state["screen"] = {engine.screen.width, engine.screen.height};
    const ringfall::GameState& game = snapshot.game;
    if (game.inGame) {
        state["game"] = {{"levelIndex", game.levelIndex}, {"score", game.score},
                         {"bestScore", game.bestScore},   {"ball", game.ball},
                         {"rings", game.rings},           {"ringsSmashed", game.ringsSmashed},
                         {"combo", game.combo},           {"coins", game.coins}};
    } else {
        state["game"] = nullptr;
    }
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [name, text] : snapshot.texts) {
        if (!texts.contains(name)) {
            texts[name] = text;
        }
    }
    // Where a finger reaches each button now, as its share of the screen scaled to the reference screen
    // (1080x1920, y upwards): what a test touches, whatever the canvas's size.
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& object : engine.Objects()) {
        auto* button = object->ActiveInHierarchy() ? object->GetComponent<engine::Button>() : nullptr;
        auto* rect = button != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
        engine::Rect area;
        if (rect != nullptr && rect->ScreenRect(area) &&
            engine::EventSystem::ButtonAt(area.Center()) == button) {
            const float w = engine.screen.width > 0 ? static_cast<float>(engine.screen.width) : 1.0f;
            const float h = engine.screen.height > 0 ? static_cast<float>(engine.screen.height) : 1.0f;
            buttons[object->name] = {area.Center().x / w * host::REFERENCE_SCREEN.x,
                                     area.Center().y / h * host::REFERENCE_SCREEN.y};
        }
    }
    // Where the ball is on the screen, as shares of its width and height from the bottom left.
    const ringfall::PlayerController* player = ringfall::PlayerController::instance;
    const engine::Camera* camera = engine::Camera::Main();
    if (player != nullptr && player->playerTransform != nullptr && camera != nullptr) {
        const engine::Vector3 p = camera->WorldToScreenPoint(player->playerTransform->Position());
        state["ballOnScreen"] = {p.x / camera->pixelWidth, p.y / camera->pixelHeight};
    }
    state["ui"] = {{"panels", snapshot.panels}, {"texts", texts}, {"buttons", buttons}};
    state["reference"] = {host::REFERENCE_SCREEN.x, host::REFERENCE_SCREEN.y};
    state["stored"] = {{"lastLevel", platform::Preferences::GetInt(ringfall::keys::LAST_LEVEL, 0)},
                       {"coins", platform::Preferences::GetInt(ringfall::keys::COINS, 0)}};
    return state.dump();
}

} // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void RingfallStartStep() {
    web::RunStartStep();
}

extern "C" EMSCRIPTEN_KEEPALIVE void RingfallHandOver() {
    web::HandOver();
}

extern "C" EMSCRIPTEN_KEEPALIVE void RingfallAutoplay(int on) {
    web::SetAutoplay(on != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void RingfallReducedMotion(int reduced) {
    ringfall::PlayEffects::SetSystemPrefersReducedMotion(reduced != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* RingfallReplay() {
    static std::string result;
    result = web::Replay("/replay-input.rec");
    return result.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* RingfallState() {
    static std::string text;
    text = web::StateJson();
    return text.c_str();
}
