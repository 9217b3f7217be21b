#include "apps/runner/HeadlessRunner.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/PreferenceKeys.h"
#include "apps/runner/Application.h"
#include "apps/runner/Autoplay.h"
#include "apps/runner/Options.h"
#include "apps/runner/Screenshot.h"
#include "apps/runner/Script.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/PlayerController.h"
#include "platform/Preferences.h"
#include "scenes/GameStateSnapshot.h"

namespace runner {

namespace {

// The screen of a headless run is the reference portrait screen.
engine::Vector2 ToScreen(engine::Vector2 p) {
    return p;
}

void Apply(const ScriptEvent& e, Application& app, bool& quit, std::ostream& err) {
    engine::Engine& engine = app.GetEngine();
    switch (e.type) {
    case ScriptEvent::Type::Press:
        engine.pointer.QueueDown(ToScreen(e.position));
        break;
    case ScriptEvent::Type::Release:
        engine.pointer.QueueUp();
        break;
    case ScriptEvent::Type::Tap: {
        // A tap is a completed press on the button, as the event system would see it.
        engine::SceneObject* target = engine.Find(e.target);
        engine::Button* button = target != nullptr ? target->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) {
            err << "script line " << e.line << ": tap '" << e.target << "': no active button of that name\n";
            engine::Log::Error("tap '" + e.target + "': no active button of that name");
        } else {
            button->Click();
        }
        break;
    }
    case ScriptEvent::Type::Background:
        engine.SetApplicationPaused(true);
        break;
    case ScriptEvent::Type::Foreground:
        engine.SetApplicationPaused(false);
        break;
    case ScriptEvent::Type::Quit:
        quit = true;
        break;
    case ScriptEvent::Type::Kill:
        // What a crash test needs: no shutdown, no flush, no destructors; only what reached the disk counts.
        std::raise(SIGKILL);
        break;
    }
}

// Watches the attempts of the Game scene: prints a line for each finished level and tells when the bot has
// played its range. The bot itself goes on through the result panels' buttons, as a player would.
class LevelWatch {
public:
    LevelWatch(engine::Engine& e, const Options& o, std::ostream& out) : engine(e), options(o), out(out) {}

    // Called after every frame. Returns false when the run is over.
    bool AfterFrame(Autoplay* bot) {
        const ringfall::GameController* game = ringfall::GameController::newinstance;
        const ringfall::PlayerController* ball = ringfall::PlayerController::instance;
        if (game == nullptr || ball == nullptr || game->CurrentLevel() == nullptr) {
            return true;
        }
        // Every load is a new scene, even a reload of the same level.
        if (engine.ActiveScene().handle != watchedScene) {
            watchedScene = engine.ActiveScene().handle;
            reported = false;
            startFrame = engine.time.frameCount;
        }
        if (reported || ball->isEnabled) {
            return true;
        }
        reported = true;
        const ringfall::Level& level = *game->CurrentLevel();
        const auto& tower = *game->levelController;
        int total = static_cast<int>(level.levelPlatformsData.size());
        int smashed = total - tower.PlatformsQueueCount() - (tower.lastSpawnedPlatformIndex + 1);
        bool won = tower.PlatformsQueueCount() == 0;
        int number = game->currentLevelIndex + 1;
        out << "level " << number << ": " << (won ? "won" : "lost") << " score=" << game->score
            << " rings=" << smashed << " frames=" << (engine.time.frameCount - startFrame) << "\n";
        if (bot == nullptr) {
            return true;
        }
        if (won) {
            losses = 0;
            if (options.lastLevel > 0 && number >= options.lastLevel) {
                return false;
            }
        } else {
            anyLoss = true;
            // A level the bot cannot win is a content bug; after three tries it moves on: the retry button
            // then opens the next one.
            if (++losses >= 3) {
                losses = 0;
                platform::Preferences::SetInt(ringfall::keys::LAST_LEVEL, game->currentLevelIndex + 1);
                if (options.lastLevel > 0 && number >= options.lastLevel) {
                    return false;
                }
            }
        }
        return true;
    }

    bool AnyLoss() const { return anyLoss; }

private:
    engine::Engine& engine;
    const Options& options;
    std::ostream& out;
    int watchedScene = 0;
    std::int64_t startFrame = 0;
    bool reported = false;
    int losses = 0;
    bool anyLoss = false;
};

// The game's state: the attempt in play (null when no level has started) and what the UI shows.
nlohmann::json GameJson(const ringfall::GameStateSnapshot& snapshot) {
    const ringfall::GameState& game = snapshot.game;
    if (!game.inGame) {
        return nullptr;
    }
    nlohmann::json out;
    out["levelIndex"] = game.levelIndex;
    out["score"] = game.score;
    out["bestScore"] = game.bestScore;
    out["rings"] = game.rings;
    out["ringsStanding"] = game.ringsStanding;
    out["ringsSmashed"] = game.ringsSmashed;
    out["ball"] = game.ball;
    out["combo"] = game.combo;
    out["comboFill"] = game.comboFill;
    out["coins"] = game.coins;
    return out;
}

nlohmann::json UiJson(const ringfall::GameStateSnapshot& snapshot) {
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [name, text] : snapshot.texts) {
        if (!texts.contains(name)) {
            texts[name] = text;
        }
    }
    return {{"panels", snapshot.panels}, {"texts", texts}};
}

nlohmann::json AnalyticsJson(const std::string& dataFolder) {
    nlohmann::json events = nlohmann::json::array();
    std::ifstream in(dataFolder + "/" + platform::JsonLinesAnalytics::FILE_NAME);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded() && event.contains("event")) {
            events.push_back(event["event"]);
        }
    }
    return events;
}

nlohmann::json PreferencesJson(const platform::BufferedPreferenceStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store.Values()) {
        std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
    }
    return out;
}

void WriteState(const Options& options, Application& app) {
    engine::Engine& engine = app.GetEngine();
    nlohmann::json state;
    state["frame"] = engine.time.frameCount;
    state["scene"] = engine.ActiveScene().name;
    state["preferences"] = PreferencesJson(app.Preferences());
    state["analytics"] = AnalyticsJson(app.DataFolder());
    nlohmann::json errors = nlohmann::json::array();
    for (const auto& entry : engine.log.Entries()) {
        if (entry.level >= engine::LogLevel::Error) {
            errors.push_back({{"level", engine::LogLevelName(entry.level)},
                              {"message", entry.message},
                              {"context", entry.context}});
        }
    }
    state["errors"] = errors;
    ringfall::GameStateSnapshot snapshot = ringfall::TakeSnapshot(engine);
    state["game"] = GameJson(snapshot);
    state["ui"] = UiJson(snapshot);
    std::ofstream file(options.stateOutPath, std::ios::trunc);
    file << state.dump(2) << "\n";
    if (!file) {
        throw std::runtime_error("cannot write the state file '" + options.stateOutPath + "'");
    }
}

} // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    Script script;
    if (!options.scriptPath.empty()) {
        try {
            script = LoadScript(options.scriptPath);
        } catch (const ScriptError& e) {
            err << "ringfall: " << e.what() << "\n";
            return 2;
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
        Application app(options, std::make_unique<engine::FixedClock>(1.0 / options.fps),
                        platform::Platform::Headless, std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app.GetEngine();
        // The picture the game reads back (its screenshot button) is drawn offscreen at this size, on demand.
        engine.screen = {options.screenWidth, options.screenHeight};
        engine.output = offscreen.get();
        if (options.firstLevel > 0) {
            platform::Preferences::SetInt(ringfall::keys::LAST_LEVEL, options.firstLevel - 1);
            platform::Preferences::SetInt(ringfall::GameController::CURRENT_SCORE_PREFS_NAME, 0);
        }
        app.Start();
        std::unique_ptr<Autoplay> bot = options.autoplay ? std::make_unique<Autoplay>(engine) : nullptr;
        LevelWatch watch(engine, options, out);
        std::size_t next = 0;
        bool quit = false;
        while (!quit && !engine.QuitRequested() && (!limit || engine.time.frameCount < *limit)) {
            std::int64_t frame = engine.time.frameCount + 1;
            for (; next < script.events.size() && script.events[next].frame <= frame; ++next) {
                Apply(script.events[next], app, quit, err);
            }
            if (quit) {
                break;
            }
            if (bot) {
                bot->BeforeFrame();
            }
            engine.Frame();
            if (!watch.AfterFrame(bot.get())) {
                break;
            }
        }
        if (!options.stateOutPath.empty()) {
            WriteState(options, app);
        }
        if (!options.screenshotPath.empty()) {
            std::string error;
            if (!WriteScreenshot(engine, options.screenshotPath, error)) {
                err << "ringfall: --screenshot: " << error << "\n";
                exitCode = 1;
            }
        }
        app.Shutdown();
        engine.output = nullptr;
        if (watch.AnyLoss()) {
            exitCode = 3;
        }
        if (engine.log.Count(engine::LogLevel::Exception) > 0) {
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

} // namespace runner
