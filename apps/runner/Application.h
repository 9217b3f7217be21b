// What every front door sets up the same way: the engine, the device services, the preference store in the
// data folder (flushed at the end of each frame that changed it, on pause and at exit), the analytics log,
// the game's content (from --level-file for the levels, when given), the simulated ad networks and push
// client (pumped at the end of every frame), the log wiring and the scenes. A front door then only drives
// frames and feeds input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/runner/Options.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "platform/Device.h"
#include "platform/FilePreferenceStore.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/ads/SimulatedAds.h"
#include "scenes/GameContent.h"

namespace runner {

class Application {
public:
    Application(const Options& options, std::unique_ptr<engine::Clock> clock, platform::Platform platform,
                std::unique_ptr<engine::AudioBackend> audioBackend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Throws for broken content (naming the file and the place) before anything else is set up.
    // Writes the --set-pref values to the preference store, then loads the first scene.
    void Start();
    // Ends the engine (every object with its full lifecycle) and writes the preference store.
    void Shutdown();

    engine::Engine& GetEngine() { return *engine; }
    platform::FilePreferenceStore& Preferences() { return *preferences; }
    platform::Device& GetDevice() { return *device; }
    const std::string& DataFolder() const { return dataFolder; }
    ringfall::GameContent& Content() { return *content; }
    // The ad networks and the push client the game talks to; null once shut down.
    platform::ads::SimulatedAds* Ads() { return ads.get(); }

private:
    void FlushPreferences() { preferences->Flush(); }
    void OnPauseChanged(bool paused);
    // On real time, so that ads load and play on while the game is paused.
    void PumpAds() {
        if (ads != nullptr) {
            ads->Pump(engine->time.realTime);
        }
    }

    std::unique_ptr<platform::Device> device;
    std::string dataFolder;
    // Before the engine, so that the components holding its ads go first.
    std::unique_ptr<platform::ads::SimulatedAds> ads;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<platform::FilePreferenceStore> preferences;
    std::unique_ptr<platform::JsonLinesAnalytics> analytics;
    std::unique_ptr<ringfall::GameContent> content;
    std::unique_ptr<engine::AudioOutput> audio;
    std::vector<PreferenceSetting> preferenceSettings;
    bool shutDown = false;
};

} // namespace runner
