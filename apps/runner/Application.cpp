/*
 * Builds the services a run needs, installs them as the process-wide current ones, and withdraws
 * them again in a fixed order. The constructor loads the content, then wires device, preferences,
 * analytics, ads and audio around the engine; it registers the scenes but loads none. Start writes
 * the preset preferences and loads the first scene. Shutdown ends the engine while its services
 * are still current, then saves the preferences and clears the current pointers.
 */
#include "apps/runner/Application.h"

#include <type_traits>
#include <variant>

#include "framework/Tween.h"
#include "platform/Analytics.h"
#include "platform/DesktopDevice.h"
#include "platform/Preferences.h"
#include "scenes/GameScenes.h"

namespace runner {

namespace {

// How the game's ads are set up with the networks: the video network's placements the orchestrator asks for,
// and the reward the primary network's rewarded unit reports.
platform::ads::SimulatedAdSettings AdSettings(const Options& options) {
    platform::ads::SimulatedAdSettings settings;
    settings.fill = options.adFill;
    settings.loadLatency = options.adLatency;
    settings.seed = options.seed;
    settings.videoPlacements = {"rewardedVideo", "onmainmenu", "fali5x", "win5x", "banner"};
    settings.reward = {"Coins", 1};
    return settings;
}

} // namespace

Application::Application(const Options& options, std::unique_ptr<engine::Clock> clock,
                         platform::Platform platform, std::unique_ptr<engine::AudioBackend> audioBackend)
    : preferenceSettings(options.preferenceSettings) {
    // Content comes first because loading it can throw. At this point no service is installed as
    // current yet, and the destructor, which would withdraw them, does not run for a half-built
    // object.
    content = ringfall::GameContent::Load(ringfall::GameContent::DefaultFolder(), options.levelFile);
    engine = std::make_unique<engine::Engine>(std::move(clock));
    for (const auto& warning : content->levelWarnings) {
        engine::Log::Warning(warning.Text());
    }
    ringfall::Tween::ResetRegistry();
    // Problems the platform layer recovers from go to the engine log, where tests and the runner see them.
    auto toLog = [](const std::string& message) { engine::Log::Error(message); };
    platform::DesktopDeviceSettings settings;
    settings.platform = platform;
    settings.dataFolder = options.dataFolder;
    settings.errorSink = toLog;
    device = std::make_unique<platform::DesktopDevice>(std::move(settings));
    platform::Device::SetCurrent(device.get());
    // The folder is asked of the device, so the device has to exist before the preference store
    // and the analytics log, which are both built on it.
    dataFolder = device->UserDataFolder();
    preferences = std::make_unique<platform::FilePreferenceStore>(dataFolder, toLog);
    platform::Preferences::SetCurrent(preferences.get());
    // The lambda below keeps a reference to a clock the engine owns. That holds because analytics
    // is declared after the engine in the class and so is destroyed before it.
    engine::Clock& engineClock = engine->GetClock();
    analytics = std::make_unique<platform::JsonLinesAnalytics>(
        dataFolder, [&engineClock] { return engineClock.RealTime(); }, toLog);
    platform::Analytics::SetCurrent(analytics.get());

    engine->random.Seed(options.seed);
    ads = std::make_unique<platform::ads::SimulatedAds>(AdSettings(options));
    platform::ads::PrimaryAdNetwork::SetCurrent(&ads->Primary());
    platform::ads::VideoAdNetwork::SetCurrent(&ads->Video());
    platform::ads::PushMessaging::SetCurrent(&ads->Push());
    // Last in the frame: what the networks raise is drained at the start of the next one.
    engine->frameFinished += engine::Delegate<void()>::Bind(this, &Application::PumpAds);
    engine->frameFinished += engine::Delegate<void()>::Bind(this, &Application::FlushPreferences);
    engine->applicationPauseChanged += engine::Delegate<void(bool)>::Bind(this, &Application::OnPauseChanged);
    engine->quitting += engine::Delegate<void()>::Bind(this, &Application::FlushPreferences);
    audio = std::make_unique<engine::AudioOutput>(*engine, std::move(audioBackend));
    ringfall::RegisterGameScenes(*engine, *content);
}

Application::~Application() {
    Shutdown();
}

// Only going into pause flushes: the system may end a paused program before another frame gets to
// do it.
void Application::OnPauseChanged(bool paused) {
    if (paused) {
        preferences->Flush();
    }
}

// The settings go in before the first scene loads, so that its objects find them in the store.
void Application::Start() {
    for (const PreferenceSetting& setting : preferenceSettings) {
        std::visit(
            [this, &key = setting.key](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The held type picks the setter: an int 4 goes to SetInt, a float 4 to SetFloat.
                // Whatever is neither lands in SetString, so a new type in the variant needs a
                // branch of its own.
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
}

void Application::Shutdown() {
    if (shutDown) {
        return;
    }
    // Set before the work starts, so that a second call, from the destructor or from within the
    // teardown, returns at once.
    shutDown = true;
    // First, while preferences, ads and device are still current, so that objects can use them as
    // they end. The engine object itself stays until the destructor; callers still read its log
    // afterwards.
    engine->Shutdown();
    audio.reset();
    // Each current pointer is cleared only if it is still this application's own; one installed
    // since by someone else stays. The comparison needs the ads alive, hence the reset after all
    // three.
    if (platform::ads::PrimaryAdNetwork::Current() == &ads->Primary()) {
        platform::ads::PrimaryAdNetwork::SetCurrent(nullptr);
    }
    if (platform::ads::VideoAdNetwork::Current() == &ads->Video()) {
        platform::ads::VideoAdNetwork::SetCurrent(nullptr);
    }
    if (platform::ads::PushMessaging::Current() == &ads->Push()) {
        platform::ads::PushMessaging::SetCurrent(nullptr);
    }
    ads.reset();
    // After the engine's end, so that values written by objects during their teardown are saved
    // too.
    preferences->Save();
    if (platform::Preferences::Current() == preferences.get()) {
        platform::Preferences::SetCurrent(nullptr);
    }
    if (platform::Analytics::Current() == analytics.get()) {
        platform::Analytics::SetCurrent(nullptr);
    }
    ringfall::Tween::ResetRegistry();
    if (platform::Device::Current() == device.get()) {
        platform::Device::SetCurrent(nullptr);
    }
}

} // namespace runner
