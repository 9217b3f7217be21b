#include "apps/runner/HeadlessRunner.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <ostream>

#include "app/PreferenceKeys.h"
#include "apps/host/Application.h"
#include "apps/host/Autoplay.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/LevelWatch.h"
#include "apps/host/Options.h"
#include "apps/host/Recording.h"
#include "apps/host/Replay.h"
#include "apps/host/Script.h"
#include "apps/host/StateSnapshot.h"
#include "apps/runner/Screenshot.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/PlayerController.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "scenes/ButtonNames.h"

namespace runner {

// The headless door is built on what every door shares.
using namespace host;

namespace {

// Applies one event of the script; false for a tap that found no button, which ends the run.
bool Apply(const ScriptEvent& e, const std::string& scriptPath, SessionInput& input, bool& quit,
           std::ostream& err) {
    switch (e.type) {
    case ScriptEvent::Type::Press:
        // A script's positions are shares of the screen, written on the reference portrait screen.
        input.Down(ReferenceToScreen(e.position, input.Engine().screen.width, input.Engine().screen.height));
        break;
    case ScriptEvent::Type::Release:
        input.Up();
        break;
    case ScriptEvent::Type::Tap:
        return TapButton(input, e.target, "ringfall: " + scriptPath + ":" + std::to_string(e.line), err);
    case ScriptEvent::Type::Background:
        input.SetPaused(true);
        break;
    case ScriptEvent::Type::Foreground:
        input.SetPaused(false);
        break;
    case ScriptEvent::Type::Quit:
        quit = true;
        break;
    case ScriptEvent::Type::Kill:
        // What a crash test needs: no shutdown, no flush, no destructors; only what reached the disk counts.
        std::raise(SIGKILL);
        break;
    }
    return true;
}

void WriteState(const Options& options, Application& app) {
    // Created 0600: it holds the whole store.
    std::string error;
    if (!platform::WriteNamedFile(options.stateOutPath, StateText(app), GameFolders(options), error)) {
        throw std::runtime_error("cannot write the state file: " + error);
    }
}

int RunSession(const Options& options, const Recording* replay, std::ostream& out, std::ostream& err) {
    Script script;
    if (!options.scriptPath.empty()) {
        try {
            script = LoadScript(options.scriptPath);
        } catch (const ScriptError& e) {
            err << "ringfall: " << e.what() << "\n";
            return 2;
        }
        // A name no scene gives a button is a slip in the script, said before the run rather than at its
        // frame; a button that exists but is not on screen at the frame ends the run there.
        for (const ScriptEvent& e : script.events) {
            if (e.type == ScriptEvent::Type::Tap && !ringfall::IsButtonName(e.target)) {
                err << "ringfall: " << options.scriptPath << ":" << e.line << ": tap '" << e.target
                    << "': no button has that name\n";
                return 2;
            }
        }
    }
    std::optional<std::int64_t> limit = options.FrameLimit();
    bool scriptQuits = std::any_of(script.events.begin(), script.events.end(),
                                   [](const ScriptEvent& e) { return e.type == ScriptEvent::Type::Quit; });
    if (!limit && !scriptQuits && !options.autoplay) {
        err << "ringfall: --headless needs --frames, --seconds, --autoplay or a script that quits\n";
        return 2;
    }

    int exitCode = 0;
    try {
        // Made before the application, so that it outlives the engine that draws through it.
        std::unique_ptr<engine::FrameOutput> offscreen = MakeOffscreenOutput();
        // Before the application too: the ad networks it owns tell these of their fill decisions to the end.
        std::unique_ptr<SessionRecorder> recorder;
        std::unique_ptr<engine::Clock> clock =
            replay != nullptr ? ReplayClockFor(*replay) : HeadlessClock(options);
        Application app(options, std::move(clock), platform::Platform::Headless,
                        std::make_unique<engine::VirtualAudioBackend>());
        // Past the last level the game starts over at the first, so the range's end would never come.
        const std::size_t levelCount = app.Content().levelDatabase.levels.size();
        if (options.lastLevel > 0 && static_cast<std::size_t>(options.lastLevel) > levelCount) {
            const std::string levelFile = options.levelFile.empty()
                                              ? ringfall::GameContent::DefaultFolder() + "/levels.json"
                                              : options.levelFile;
            err << "ringfall: --levels " << options.firstLevel << "-" << options.lastLevel << ": "
                << levelFile << " has " << levelCount << " level" << (levelCount == 1 ? "" : "s") << "\n";
            return 2;
        }
        engine::Engine& engine = app.GetEngine();
        if (replay != nullptr) {
            // The recording holds the whole store the session started from; a folder with a game of its own
            // would mix into it, and is not overwritten.
            if (!app.Preferences().Values().empty()) {
                err << "ringfall: --replay: the data folder '" << app.DataFolder()
                    << "' already holds a game; replay into a fresh folder (--data DIR)\n";
                return 2;
            }
        }
        // The picture the game reads back (its screenshot button) is drawn offscreen at this size, on demand.
        engine.screen.width = options.screenWidth;
        engine.screen.height = options.screenHeight;
        engine.screen.density = options.density > 0 ? options.density : 1.0f;
        engine.screen.safeArea = {options.safeTop, options.safeRight, options.safeBottom, options.safeLeft};
        engine.output = offscreen.get();
        if (options.firstLevel > 0) {
            platform::Preferences::SetInt(ringfall::keys::LAST_LEVEL, options.firstLevel - 1);
            platform::Preferences::SetInt(ringfall::GameController::CURRENT_SCORE_PREFS_NAME, 0);
        }
        if (!options.recordPath.empty()) {
            recorder = std::make_unique<SessionRecorder>(options.recordPath, GameFolders(options));
            BeginRecording(*recorder, options, app, false);
        }
        FrameLoop loop(app, recorder.get());
        SessionInput& input = loop.Input();
        // A replay plays the session's bot again and watches its levels itself.
        std::optional<SessionReplay> replaying;
        if (replay != nullptr) {
            replaying.emplace(*replay, app, loop, out, err);
        }
        app.Start();
        std::unique_ptr<Autoplay> bot =
            options.autoplay && !replaying ? std::make_unique<Autoplay>(engine) : nullptr;
        std::optional<LevelWatch> watch;
        if (!replaying) {
            watch.emplace(engine, options.lastLevel, out);
        }
        std::size_t next = 0;
        bool tapFailed = false;
        loop.BeforeEachFrame([&] {
            const std::int64_t frame = engine.time.frameCount + 1;
            bool quit = false;
            for (; next < script.events.size() && script.events[next].frame <= frame && !tapFailed; ++next) {
                tapFailed = !Apply(script.events[next], options.scriptPath, input, quit, err);
            }
            if (quit || tapFailed) {
                loop.Stop();
            } else if (bot) {
                bot->BeforeFrame();
            }
        });
        loop.AfterEachFrame([&] {
            if (recorder) {
                recorder->AfterFrame(app);
            }
            if (watch && !watch->AfterFrame(bot.get())) {
                loop.Stop();
            }
        });
        while ((!limit || engine.time.frameCount < *limit) && loop.Step()) {
        }
        if (recorder) {
            recorder->End(engine.time.frameCount, StateHash(app));
        }
        if (replaying && !replaying->Report(out, err)) {
            exitCode = 1;
        }
        if (!options.stateOutPath.empty()) {
            WriteState(options, app);
        }
        if (!options.screenshotPath.empty()) {
            std::string error;
            if (!WriteScreenshot(engine, options.screenshotPath, error, GameFolders(options))) {
                err << "ringfall: --screenshot: " << error << "\n";
                exitCode = 1;
            }
        }
        app.Shutdown();
        engine.output = nullptr;
        if (watch && watch->AnyLoss()) {
            exitCode = 3;
        }
        if (tapFailed) {
            exitCode = 2;
        }
        if (loop.Failed()) {
            // The state file above holds it among its errors.
            err << "ringfall: the game stopped: " << loop.Failure() << "\n";
            exitCode = EXIT_STOPPED;
        } else if (engine.log.Count(engine::LogLevel::Exception) > 0) {
            err << "ringfall: the run logged " << engine.log.Count(engine::LogLevel::Exception)
                << " exception(s)\n";
            exitCode = 1;
        }
    } catch (const std::exception& e) {
        // Broken content is refused here too, with its message naming the file and the place.
        err << "ringfall: " << e.what() << "\n";
        return 1;
    }
    return exitCode;
}

} // namespace

// A replay is a headless run of the recording's settings, its input instead of a script's.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.replayPath.empty()) {
        return RunSession(options, nullptr, out, err);
    }
    Recording recording;
    try {
        recording = LoadRecording(options.replayPath);
    } catch (const RecordingError& e) {
        err << "ringfall: --replay: " << e.what() << "\n";
        return 2;
    }
    return RunSession(ReplayOptions(options, recording), &recording, out, err);
}

} // namespace runner
