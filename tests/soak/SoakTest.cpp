// The soak: the bot plays every level of the shipped content, several times over, through the whole
// application (the store in a data folder, the simulated ad networks filling at random, the shell and its
// panels), while a seeded troublemaker backgrounds the game, holds the finger down until the ball dies,
// revives by coins and by video, and reloads the scene in the middle of play with every transition. What it
// proves: the run never gets stuck, nothing is logged at error level that the game does not prescribe, and
// what the engine keeps alive (objects, tweens, routines, audio sources) stays bounded; leaks and memory
// errors are the sanitizers' to find (the suite runs under AddressSanitizer in CI).
//
// Bounded by default (one pass over the levels); longer from the environment:
//   RINGFALL_SOAK_CYCLES=5 RINGFALL_SOAK_SEED=7 ctest --preset asan -R Soak --output-on-failure
// RINGFALL_SOAK_LEVELS=N plays only the first N levels in each pass (the short soak under the thread
// sanitizer).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Coins.h"
#include "app/PreferenceKeys.h"
#include "app/SceneLoader.h"
#include "apps/host/Application.h"
#include "apps/host/Autoplay.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Options.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElement.h"
#include "framework/Tween.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "platform/Preferences.h"

namespace soaktest {
namespace {

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 1000000) {
        ADD_FAILURE() << name << "=" << text << " is not a whole number from 1 to 1000000";
        return fallback;
    }
    return static_cast<int>(value);
}

// What the engine keeps alive, at its highest: over the whole run, and at the quiet moment of each level's
// start (its first press), where whatever an earlier level or load left running shows.
struct HighWater {
    std::size_t objects = 0;
    int tweens = 0;
    std::size_t routines = 0;
    std::size_t audioSources = 0;

    void Sample(const engine::Engine& engine) {
        objects = std::max(objects, engine.ObjectCount());
        tweens = std::max(tweens, ringfall::Tween::TweensCount());
        routines = std::max(routines, engine.routines.ActiveCount());
        audioSources = std::max(audioSources, engine::AudioSource::Live().size());
    }
    std::string Line() const {
        return "objects " + std::to_string(objects) + ", tweens " + std::to_string(tweens) + ", routines " +
               std::to_string(routines) + ", audio sources " + std::to_string(audioSources);
    }
};

struct Marks {
    HighWater anyTime;
    HighWater atLevelStart;
    std::size_t fewestObjectsAtLevelStart = SIZE_MAX;
};

// What the troublemaker did, for the report and for the checks that it did each thing at all.
struct Tally {
    int wins = 0;
    int deaths = 0;
    int backgrounds = 0;
    int reloads = 0;
    int coinRevives = 0;
    int coinRevivesRefused = 0;
    int videoRevives = 0;
    int declinedRevives = 0;
};

// The error lines the game writes by design: the HUD's and the ad orchestrator's diagnostics.
bool Prescribed(const engine::LogEntry& entry) {
    return entry.message.rfind("Skipped", 0) == 0 || entry.message.rfind("Checkingads", 0) == 0;
}

class Soak {
public:
    Soak(int seed, int levels, int cycles)
        : folder(std::filesystem::temp_directory_path() /
                 ("ringfall-soak-" + std::to_string(::getpid()) + "-" + std::to_string(seed))),
          random(static_cast<std::uint64_t>(seed)), levels(levels), cycles(cycles),
          winsPerLevel(static_cast<std::size_t>(levels), 0) {
        std::filesystem::remove_all(folder);
        host::Options options;
        options.headless = true;
        options.seed = static_cast<std::uint64_t>(seed);
        options.dataFolder = folder.string();
        options.adFill = platform::ads::AdFill::Random;
        options.preferenceSettings.push_back(
            {ringfall::keys::CONSENT_APPROVED, platform::PreferenceValue(1)});
        app = std::make_unique<host::Application>(options, std::make_unique<engine::FixedClock>(1.0 / 60.0),
                                                  platform::Platform::Headless,
                                                  std::make_unique<engine::VirtualAudioBackend>());
        engine().log.echo = false;
    }
    ~Soak() {
        loop.reset();
        app.reset();
        std::filesystem::remove_all(folder);
    }

    engine::Engine& engine() { return app->GetEngine(); }

    // Plays until every level has been won `cycles` times. Fails (with what the game showed) when no level
    // is won for a long while.
    void Run() {
        app->Start();
        bot = std::make_unique<host::Autoplay>(engine());
        loop = std::make_unique<host::FrameLoop>(*app);
        std::int64_t lastWinFrame = 0;
        auto lastReport = std::chrono::steady_clock::now();
        while (!Done()) {
            const std::int64_t frame = engine().time.frameCount;
            if (frame % 600 == 0 &&
                std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(30)) {
                lastReport = std::chrono::steady_clock::now();
                Progress();
            }
            ASSERT_LT(frame - lastWinFrame, STUCK_FRAMES)
                << "no level won for " << STUCK_FRAMES << " frames; " << Situation();
            Trouble();
            if (!holdingToDie) {
                bot->BeforeFrame();
            }
            ASSERT_TRUE(loop->Step()) << (loop->Failed() ? "a frame ended the loop: " + loop->Failure()
                                                         : std::string("the loop ended"))
                                      << "; " << Situation();
            marks.anyTime.Sample(engine());
            SampleLevelStart();
            CheckLog();
            if (Watch()) {
                lastWinFrame = engine().time.frameCount;
            }
        }
        app->Shutdown();
    }

    Marks marks;
    Tally tally;
    std::vector<std::string> unexpectedErrors;
    std::int64_t Frames() { return engine().time.frameCount; }

private:
    static constexpr std::int64_t STUCK_FRAMES = 60 * 60 * 5; // five minutes of play

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A line for a long soak, every 30 s: wins done and to do, and what was found so far.
    void Progress() {
        int won = 0;
        for (const int w : winsPerLevel) {
            won += std::min(w, cycles);
        }
        const int all = levels * cycles;
        std::printf(
            "soak: frame %lld: %d of %d level wins done, %d to do; %d deaths, %d backgrounds, %d reloads; "
            "%zu unexpected error(s) so far\n",
            static_cast<long long>(engine().time.frameCount), won, all, all - won, tally.deaths,
            tally.backgrounds, tally.reloads, unexpectedErrors.size());
        std::fflush(stdout);
    }

    bool Done() const {
        return std::all_of(winsPerLevel.begin(), winsPerLevel.end(), [this](int w) { return w >= cycles; });
    }

    bool Playing() {
        return engine().ActiveScene().name == "Game" && engine().Find("FadePanel") == nullptr &&
               ringfall::PlayerController::instance != nullptr;
    }

    // One frame's worth of trouble, before the bot decides.
    void Trouble() {
        if (pausedFrames > 0) {
            if (--pausedFrames == 0) {
                engine().SetApplicationPaused(false);
            }
            return;
        }
        if (Chance(1.0 / 1200)) {
            engine().SetApplicationPaused(true);
            pausedFrames = Between(5, 240);
            ++tally.backgrounds;
            Note("background for " + std::to_string(pausedFrames));
            return;
        }
        if (!Playing()) {
            return;
        }
        ringfall::PlayerController& ball = *ringfall::PlayerController::instance;
        if (holdingToDie && !ball.isEnabled) {
            LiftTheFinger();
        }
        if (liftedToHold) {
            // The finger came off last frame; now it goes down and stays.
            liftedToHold = false;
            engine().pointer.QueueDown(host::Autoplay::TOUCH);
        } else if (ball.isEnabled && ball.isGameStarted && !holdingToDie &&
                   deathScene != engine().ActiveScene().handle && Chance(1.0 / 600)) {
            // A careless player: holds on through whatever comes, once in a level at most. A lift and a press
            // in one frame would end the smash loop at once, so the press comes a frame after the lift.
            deathScene = engine().ActiveScene().handle;
            holdingToDie = true;
            liftedToHold = true;
            engine().pointer.QueueUp();
            Note("hold to die");
        }
        if (!ball.isEnabled && reviveScene != engine().ActiveScene().handle) {
            ChooseRevive();
        }
        if (Chance(1.0 / 3000)) {
            using Loader = ringfall::SceneLoader;
            const auto transition = static_cast<Loader::SceneTransition>(Between(0, 2));
            if (Chance(0.5)) {
                Loader::ReloadScene(transition);
            } else {
                Loader::LoadScene(ringfall::Scenes::Game, transition);
            }
            LiftTheFinger();
            ++tally.reloads;
            Note("load " + std::to_string(static_cast<int>(transition)));
        }
    }

    // The finger leaves the screen and the bot starts afresh, as a player who takes it back would (the bot's
    // own idea of whether it holds is stale once someone else has moved the finger).
    void LiftTheFinger() {
        engine().pointer.QueueUp();
        holdingToDie = false;
        liftedToHold = false;
        bot = std::make_unique<host::Autoplay>(engine());
    }

    // On the game-over panel, once a death: a revive by coins (sometimes without enough of them), by video,
    // or none (the bot then declines and retries).
    void ChooseRevive() {
        engine::Button* coins = host::Autoplay::ReachableButton(engine(), "ReviveCoinsButton");
        engine::Button* video = host::Autoplay::ReachableButton(engine(), "ReviveVideoButton");
        if (coins == nullptr || video == nullptr) {
            return;
        }
        reviveScene = engine().ActiveScene().handle;
        ++tally.deaths;
        const int choice = Between(0, 3);
        Note("revive choice " + std::to_string(choice));
        switch (choice) {
        case 0:
            if (ringfall::coins::Balance() < ringfall::GameController::REVIVE_PRICE) {
                ringfall::coins::Add(ringfall::GameController::REVIVE_PRICE);
            }
            coins->Click();
            ++tally.coinRevives;
            break;
        case 1:
            if (ringfall::coins::Balance() < ringfall::GameController::REVIVE_PRICE) {
                ++refusalsPending;
                coins->Click(); // refused with a notice; the countdown runs on
                ++tally.coinRevivesRefused;
            } else {
                ++tally.declinedRevives;
            }
            break;
        case 2:
            video->Click();
            ++tally.videoRevives;
            break;
        default:
            ++tally.declinedRevives;
            break;
        }
    }

    void CheckLog() {
        const auto& entries = engine().log.Entries();
        for (std::size_t i = logSeen; i < entries.size(); ++i) {
            const engine::LogEntry& e = entries[i];
            // "A" is the line of a coin revive refused for want of coins, which the troublemaker asks for.
            if (e.level == engine::LogLevel::Error && e.message == "A" && refusalsPending > 0) {
                --refusalsPending;
                continue;
            }
            if (e.level >= engine::LogLevel::Error && !Prescribed(e) && unexpectedErrors.size() < 20) {
                unexpectedErrors.push_back("frame " + std::to_string(engine().time.frameCount) + ": " +
                                           engine::LogLevelName(e.level) + ": " + e.message);
            }
        }
        logSeen = entries.size();
        if (logSeen > 1000) {
            engine().log.Clear();
            logSeen = 0;
        }
    }

    void SampleLevelStart() {
        const ringfall::PlayerController* ball = ringfall::PlayerController::instance;
        // The frame of the first press: the scene has run at least a frame (the tweens that went with the
        // objects of the last scene have left the registry) and nothing of this level has moved yet.
        if (!Playing() || !ball->isGameStarted || engine().ActiveScene().handle == quietScene) {
            return;
        }
        quietScene = engine().ActiveScene().handle;
        marks.atLevelStart.Sample(engine());
        marks.fewestObjectsAtLevelStart = std::min(marks.fewestObjectsAtLevelStart, engine().ObjectCount());
    }

    // After each frame: a win is the stored level moving on by one (a load in the frame of a win leaves no
    // panel to see, but the store has it). Past the last level the game starts over at the first (stored 0);
    // a pass over fewer levels starts over itself. True on a win of a level that still needed one.
    bool Watch() {
        const int stored = platform::Preferences::GetInt(ringfall::keys::LAST_LEVEL, 0);
        if (stored == storedLevel) {
            return false;
        }
        const int won = storedLevel;
        storedLevel = stored;
        EXPECT_TRUE(stored == won + 1 || (stored == 0 && won + 1 >= levels))
            << "the stored level went from " << won << " to " << stored << "; " << Situation();
        ++tally.wins;
        bool needed = false;
        if (won < levels) {
            needed = winsPerLevel[static_cast<std::size_t>(won)] < cycles;
            ++winsPerLevel[static_cast<std::size_t>(won)];
        }
        if (stored >= levels) {
            platform::Preferences::SetInt(ringfall::keys::LAST_LEVEL, 0);
            storedLevel = 0;
        }
        return needed;
    }

    std::string Situation() {
        std::string s = "scene " + engine().ActiveScene().name + ", frame " +
                        std::to_string(engine().time.frameCount) + ", wins " + std::to_string(tally.wins);
        for (const auto& object : engine().Objects()) {
            if (object->ActiveInHierarchy() && object->name.find("Panel") != std::string::npos) {
                s += ", shows " + object->name;
            }
        }
        if (const ringfall::PlayerController* ball = ringfall::PlayerController::instance) {
            s += ball->isEnabled ? ", ball alive" : ", ball stopped";
            s += ball->isGameStarted ? ", started" : ", not started";
            s += ", rings standing " + std::to_string(ball->levelController->PlatformsQueueCount());
            s += ball->IsActiveAndEnabled() ? ", ball component on" : ", ball component off";
            s += ball->IsSmashLoopRunning() ? ", smashing" : "";
        }
        s += ", time scale " + std::to_string(engine().time.timeScale);
        std::vector<engine::RaycastResult> under;
        engine::EventSystem::RaycastAll(host::Autoplay::TOUCH, under);
        s += ", under the finger:";
        for (const engine::RaycastResult& r : under) {
            s += " " + r.element->Object().name;
        }
        s += engine().ApplicationPaused() ? ", paused" : "";
        s += engine().pointer.Held() ? ", finger down" : ", finger up";
        s += "; levels still to win:";
        for (int i = 0, shown = 0; i < levels && shown < 10; ++i) {
            if (winsPerLevel[static_cast<std::size_t>(i)] < cycles) {
                s += " " + std::to_string(i + 1);
                ++shown;
            }
        }
        s += "; last trouble:";
        for (const std::string& event : journal) {
            s += " " + event + ";";
        }
        return s;
    }

    std::filesystem::path folder;
    std::mt19937_64 random;
    const int levels;
    const int cycles;
    std::vector<int> winsPerLevel;
    std::unique_ptr<host::Application> app;
    std::unique_ptr<host::Autoplay> bot;
    std::unique_ptr<host::FrameLoop> loop; // after the application, which it drives
    int pausedFrames = 0;
    bool holdingToDie = false;
    bool liftedToHold = false;
    int deathScene = 0;
    int reviveScene = 0;
    int storedLevel = 0;
    int quietScene = 0;
    std::size_t logSeen = 0;
    int refusalsPending = 0;
    std::vector<std::string> journal; // the latest trouble, for the report of a stuck run

    void Note(const std::string& what) {
        if (journal.size() == 12) {
            journal.erase(journal.begin());
        }
        journal.push_back(std::to_string(engine().time.frameCount) + " " + what);
    }
};

TEST(Soak, TheBotPlaysEveryLevelThroughTroubleAndEverythingStaysBounded) {
    const int seed = FromEnvironment("RINGFALL_SOAK_SEED", 1);
    const int cycles = FromEnvironment("RINGFALL_SOAK_CYCLES", 1);
    const int levels = std::min(FromEnvironment("RINGFALL_SOAK_LEVELS", 99), 99);
    Soak soak(seed, levels, cycles);
    soak.Run();
    if (HasFatalFailure()) {
        return;
    }
    const Tally& t = soak.tally;
    std::printf(
        "soak: seed %d, %d level(s) x %d: %lld frames, %d wins, %d deaths (%d coin revives, %d refused "
        "for want of coins, %d video revives, %d declined), %d backgrounds, %d reloads\n"
        "soak: high water: %s\n"
        "soak: high water at a level's start: %s (fewest objects %zu)\n",
        seed, levels, cycles, static_cast<long long>(soak.Frames()), t.wins, t.deaths, t.coinRevives,
        t.coinRevivesRefused, t.videoRevives, t.declinedRevives, t.backgrounds, t.reloads,
        soak.marks.anyTime.Line().c_str(), soak.marks.atLevelStart.Line().c_str(),
        soak.marks.fewestObjectsAtLevelStart);
    EXPECT_TRUE(soak.unexpectedErrors.empty()) << ::testing::PrintToString(soak.unexpectedErrors);
    const Marks& m = soak.marks;
    // At full speed on twelve-segment rings, 20 rings a second each fly apart for a second with 37 tweens:
    // the registry's capacity must hold that with room to spare, at any time.
    EXPECT_LT(m.anyTime.tweens, ringfall::Tween::DEFAULT_MAX_TWEENS);
    // At a level's start nothing of earlier levels runs on: the loader's fades, a few routines of the shell,
    // the same sources; a leak per level or per load grows these within a pass.
    EXPECT_LE(m.atLevelStart.tweens, 8);
    EXPECT_LE(m.atLevelStart.routines, 8u);
    EXPECT_LE(m.atLevelStart.audioSources, 16u);
    EXPECT_LE(m.anyTime.audioSources, 32u);
    EXPECT_LE(m.anyTime.routines, 16u);
    if (levels == 99) {
        // Over every level the troublemaker did each kind of trouble at least once (a short run may not
        // meet a death it chooses to revive).
        EXPECT_GT(t.backgrounds, 0);
        EXPECT_GT(t.reloads, 0);
        EXPECT_GT(t.coinRevives, 0);
        EXPECT_GT(t.videoRevives, 0);
    }
}

} // namespace
} // namespace soaktest
