#include "apps/host/Application.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "engine/ui/Font.h"
#include "platform/Analytics.h"
#include "platform/DesktopDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebDevice.h"
#endif
#include "scenes/GameScenes.h"

namespace host {

namespace {

// As early as the program's own code runs; what the loader did before (under a millisecond, see LD_DEBUG=
// statistics) is left out.
const std::chrono::steady_clock::time_point PROCESS_START = std::chrono::steady_clock::now();

// How the game's ads are set up with the networks: the video network's placements the orchestrator asks for,
// and the reward the primary network's rewarded unit reports (the game's unit reports coins; --ad-reward
// configures another).
platform::ads::SimulatedAdSettings AdSettings(const Options& options) {
    platform::ads::SimulatedAdSettings settings;
    settings.fill = options.adFill;
    settings.loadLatency = options.adLatency;
    settings.seed = options.seed;
    settings.videoPlacements = {"rewardedVideo", "onmainmenu", "fali5x", "win5x", "banner"};
    settings.reward = options.adReward;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads raises the networks' callbacks from the pump itself.
    settings.threading = platform::ads::CallbackThreading::Inline;
#endif
    return settings;
}

} // namespace

StartupTimes& StartupTimes::Process() {
    static StartupTimes times;
    return times;
}

double StartupTimes::Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - PROCESS_START)
        .count();
}

void StartupTimes::Mark(std::string_view phase) {
    if (!enabled) {
        return;
    }
    const double now = Now();
    const double spent = now - last;
    last = now;
    for (auto& [name, milliseconds] : phases) {
        if (name == phase) {
            milliseconds += spent;
            return;
        }
    }
    phases.emplace_back(phase, spent);
}

std::string StartupTimes::Line(std::string_view milestone) const {
    auto format = [](double milliseconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", milliseconds);
        return std::string(text);
    };
    std::string line = "startup: " + format(last) + " ms to " + std::string(milestone) + " (";
    for (std::size_t i = 0; i < phases.size(); ++i) {
        line += (i > 0 ? ", " : "") + phases[i].first + " " + format(phases[i].second);
    }
    return line + ")";
}

std::string StartupTimes::Finish(std::string_view lastPhase, std::string_view milestone) {
    Mark(lastPhase);
    std::string line = Line(milestone);
    enabled = false;
    phases.clear();
    return line;
}

void Application::BakeFontAhead() noexcept {
    try {
        engine::Font::LoadShared(ringfall::GameContent::DefaultFolder() + "/fonts/DejaVuSans.ttf");
    } catch (const std::exception&) {
        // The content load tries again and names the problem after any in the level file.
    }
}

std::unique_ptr<ringfall::GameContent> Application::LoadContent(const Options& options) {
    StartupTimes& startup = StartupTimes::Process();
    if (options.printStartup) {
        startup.Enable();
    }
    startup.Mark("start");
    // Ahead of the rest of the content, which finds it baked, so that it is timed apart.
    BakeFontAhead();
    startup.Mark("font");
    auto content = ringfall::GameContent::Load(ringfall::GameContent::DefaultFolder(), options.levelFile);
    startup.Mark("content");
    return content;
}

Application::Application(const Options& options, std::unique_ptr<engine::Clock> clock,
                         platform::Platform platform, std::unique_ptr<engine::AudioBackend> audioBackend)
    : Application(options, std::move(clock), platform, std::move(audioBackend), LoadContent(options)) {}

Application::Application(const Options& options, std::unique_ptr<engine::Clock> clock,
                         platform::Platform platform, std::unique_ptr<engine::AudioBackend> audioBackend,
                         std::unique_ptr<ringfall::GameContent> loadedContent)
    : content(std::move(loadedContent)), preferenceSettings(options.preferenceSettings),
      headless(platform == platform::Platform::Headless) {
    StartupTimes& startup = StartupTimes::Process();
    if (options.printStartup) {
        startup.Enable();
    }
    if (content == nullptr) {
        throw std::invalid_argument("an application needs its content");
    }
    engine = std::make_unique<engine::Engine>(std::move(clock));
    for (const auto& warning : content->levelWarnings) {
        engine::Log::Warning(warning.Text());
    }
    // Problems the platform layer recovers from go to the engine log, where tests and the runner see them.
    auto toLog = [](const std::string& message) { engine::Log::Error(message); };
    platform::DesktopDeviceSettings settings;
    settings.platform = platform;
    settings.dataFolder = options.dataFolder;
    settings.errorSink = toLog;
#ifdef __EMSCRIPTEN__
    device = std::make_unique<platform::WebDevice>(std::move(settings));
#else
    device = std::make_unique<platform::DesktopDevice>(std::move(settings));
#endif
    dataFolder = device->UserDataFolder();
    auto store = std::make_unique<platform::FilePreferenceStore>(dataFolder, toLog);
    if (!store->Refusal().empty()) {
        // Nothing has been read or written there; the game does not start on a folder others can tamper with.
        throw std::runtime_error(store->Refusal());
    }
    if (!store->FolderInUse()) {
        preferences = std::move(store);
        engine::Clock& engineClock = engine->GetClock();
        analytics = std::make_unique<platform::JsonLinesAnalytics>(
            dataFolder, [&engineClock] { return engineClock.RealTime(); }, toLog);
    } else if (options.memoryStore) {
        // The other game's files are left alone: its progress is its own, and this run's goes with it.
        engine::Log::Warning("another Ringfall is using " + dataFolder +
                             "; keeping the preferences in memory and saving nothing");
        preferences = std::make_unique<platform::MemoryPreferenceStore>();
        analytics = std::make_unique<platform::RecordingAnalytics>();
    } else {
        throw std::runtime_error("another Ringfall is using " + dataFolder);
    }
    // This application's engine holds its services, whichever engine is current.
    platform::Services& services = engine->services.platform;
    services.device = device.get();
    services.store = preferences.get();
    services.analytics = analytics.get();

    engine->random.Seed(options.seed);
    ads = std::make_unique<platform::ads::SimulatedAds>(AdSettings(options));
    services.primaryAds = &ads->Primary();
    services.videoAds = &ads->Video();
    services.push = &ads->Push();
    // Last in the frame: what the networks raise is drained at the start of the next one.
    engine->frameFinished += engine::Delegate<void()>::Bind(this, &Application::PumpAds);
    engine->frameFinished += engine::Delegate<void()>::Bind(this, &Application::FlushPreferences);
    engine->applicationPauseChanged += engine::Delegate<void(bool)>::Bind(this, &Application::OnPauseChanged);
    engine->quitting += engine::Delegate<void()>::Bind(this, &Application::FlushPreferences);
    audio = std::make_unique<engine::AudioOutput>(*engine, std::move(audioBackend));
    ringfall::RegisterGameScenes(*engine, *content);
#ifndef NDEBUG
    if (!headless) {
        contentReload = std::make_unique<ContentReload>(
            *engine, *content, ringfall::GameContent::DefaultFolder(), options.levelFile);
    }
#endif
    if (startup.Enabled()) {
        engine->frameFinished += engine::Delegate<void()>::Bind(this, &Application::PrintStartup);
    }
    startup.Mark("services");
}

void Application::PrintStartup() {
    engine->frameFinished -= engine::Delegate<void()>::Bind(this, &Application::PrintStartup);
    StartupTimes& startup = StartupTimes::Process();
    if (startup.Enabled()) {
        std::cout << startup.Finish("first frame",
                                    headless ? "the end of the first frame" : "the first presented frame")
                  << std::endl;
    }
}

Application::~Application() {
    Shutdown();
}

void Application::OnPauseChanged(bool paused) {
    if (paused) {
        preferences->Flush();
    }
}

void Application::Start() {
    for (const PreferenceSetting& setting : preferenceSettings) {
        std::visit(
            [this, &key = setting.key](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) {
                    preferences->SetInt(key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    preferences->SetFloat(key, value);
                } else {
                    preferences->SetString(key, value);
                }
            },
            setting.value);
    }
    engine->LoadSceneNow("Init");
    StartupTimes::Process().Mark("scenes");
}

void Application::Shutdown() {
    if (shutDown) {
        return;
    }
    shutDown = true;
    engine->Shutdown();
    audio.reset();
    // The engine outlives what it points at here: it lets go of each before it goes.
    platform::Services& services = engine->services.platform;
    services.primaryAds = nullptr;
    services.videoAds = nullptr;
    services.push = nullptr;
    ads.reset();
    preferences->Save();
    services.store = nullptr;
    services.analytics = nullptr;
    services.device = nullptr;
}

} // namespace host
